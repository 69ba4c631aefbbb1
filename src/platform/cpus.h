// How many CPUs the process may keep busy: those that its affinity mask
// allows (taskset, a container's cpuset), fewer where a cgroup CPU quota
// grants less time than they have.

#ifndef QUIRLO_PLATFORM_CPUS_H_
#define QUIRLO_PLATFORM_CPUS_H_

// At least 1. A quota counts as the whole CPUs it takes up, rounded up: a
// quota of one and a half CPUs keeps two threads from waiting on each other.
int usable_cpus();

#endif  // QUIRLO_PLATFORM_CPUS_H_
