#include "output/route.h"

#include "output/outstream.h"

namespace {

// The stream of each side; one-sided printing routes both to QUIRLO.OUT.
OutStream* routes[2] = {nullptr, nullptr};

}  // namespace

void open_outputs(int sided) {
  if (sided == 1) {
    routes[kEvenSide] = routes[kOddSide] = open_output(kOutName);
  } else {
    routes[kEvenSide] = open_output(kEvenName);
    routes[kOddSide] = open_output(kOddName);
  }
}

void close_outputs() {
  OutStream* even = routes[kEvenSide];
  OutStream* odd = routes[kOddSide];
  routes[kEvenSide] = routes[kOddSide] = nullptr;
  if (even != nullptr) close_output(even);
  if (odd != nullptr && odd != even) close_output(odd);
}

void release_outputs() {
  routes[kEvenSide] = routes[kOddSide] = nullptr;
  release_output_streams();
}

void put_line(Span line, Side side) {
  write_line(routes[side], {line.chars, 0}, line);
}

void put_line(Span lead, Span text, Side side) {
  write_line(routes[side], lead, text);
}

void put_body_line(Span lead, Span text, Side side) {
  write_body_line(routes[side], lead, text);
}

void put_blank_lines(int count, Side side) {
  write_blank_lines(routes[side], count);
}
