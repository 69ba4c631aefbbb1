// The list of the streams a run holds open, so that an early end can close
// every one. A stream links to the next through its member next_open.

#ifndef QUIRLO_BASE_OPEN_LIST_H_
#define QUIRLO_BASE_OPEN_LIST_H_

template <typename Stream>
void link_open(Stream*& head, Stream* s) {
  s->next_open = head;
  head = s;
}

template <typename Stream>
void unlink_open(Stream*& head, Stream* s) {
  for (Stream** p = &head; *p != nullptr; p = &(*p)->next_open) {
    if (*p == s) {
      *p = s->next_open;
      return;
    }
  }
}

#endif  // QUIRLO_BASE_OPEN_LIST_H_
