#include "e2e.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void remove_tree(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return;
  if (S_ISDIR(st.st_mode)) {
    chmod(path.c_str(), 0700);
    if (DIR* d = opendir(path.c_str())) {
      while (struct dirent* e = readdir(d)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) {
          remove_tree(path + "/" + e->d_name);
        }
      }
      closedir(d);
    }
    rmdir(path.c_str());
  } else {
    unlink(path.c_str());
  }
}

std::string make_temp_dir() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr ? tmp : "/tmp") + "/quirlo-test-XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (mkdtemp(buf.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return buf.data();
}

}  // namespace

std::string Config::text() const {
  std::string s;
  for (const std::string* e :
       {&PageHeight, &PageWidth, &Sided, &TopMargin, &BottomMargin, &EvenMargin, &OddMargin,
        &TabSize, &EvenHeader, &OddHeader, &EvenFooter, &OddFooter, &Numbered, &UseHeader,
        &UseFooter}) {
    s += *e + "\r\n";
  }
  return s;
}

Scratch::Scratch() : dir_(make_temp_dir()) {}

Scratch::~Scratch() { remove_tree(dir_); }

void Scratch::write(const std::string& name, const std::string& content) const {
  std::ofstream out(dir_ + "/" + name, std::ios::binary | std::ios::trunc);
  out << content;
}

std::string Scratch::read(const std::string& name) const { return slurp(dir_ + "/" + name); }

bool Scratch::exists(const std::string& name) const {
  struct stat st;
  return lstat((dir_ + "/" + name).c_str(), &st) == 0;
}

RunResult Scratch::run(const std::vector<std::string>& args, const std::string& argv0) const {
  std::string capture = make_temp_dir();
  std::string out_path = capture + "/out";
  std::string err_path = capture + "/err";

  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(argv0.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  pid_t pid = fork();
  if (pid == 0) {
    int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || err < 0 || chdir(dir_.c_str()) != 0) _exit(127);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    setenv("TZ", "UTC", 1);
    execve(QUIRLO_BINARY, argv.data(), environ);
    _exit(127);
  }
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);

  RunResult r;
  r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  r.out = slurp(out_path);
  r.err = slurp(err_path);
  remove_tree(capture);
  if (DIR* d = opendir(dir_.c_str())) {
    while (struct dirent* e = readdir(d)) {
      std::string name = e->d_name;
      struct stat st;
      if (lstat((dir_ + "/" + name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        r.files[name] = slurp(dir_ + "/" + name);
      }
    }
    closedir(d);
  }
  return r;
}

std::string visible(const std::string& s) {
  std::string v;
  for (char c : s) {
    if (c == '\r') {
      v += "\\r";
    } else if (c == '\n') {
      v += "\\n\n";
    } else {
      v += c;
    }
  }
  return v;
}

std::vector<std::string> lines_of(const std::string& file) {
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos < file.size()) {
    size_t end = file.find("\r\n", pos);
    if (end == std::string::npos) {
      lines.push_back(file.substr(pos));
      lines.push_back("<no CR LF>");
      break;
    }
    lines.push_back(file.substr(pos, end - pos));
    pos = end + 2;
  }
  return lines;
}

std::vector<std::vector<std::string>> pages_of(const std::string& file, int page_height) {
  std::vector<std::vector<std::string>> pages;
  std::vector<std::string> lines = lines_of(file);
  for (size_t i = 0; i < lines.size(); i += page_height) {
    std::vector<std::string> page(lines.begin() + i,
                                  lines.begin() + std::min(lines.size(), i + page_height));
    if (page.size() < static_cast<size_t>(page_height)) page.push_back("<short page>");
    pages.push_back(page);
  }
  return pages;
}

std::string repeat(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}
