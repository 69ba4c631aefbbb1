// The layout settings of the run, from the configuration file and the command
// line. Filled by the command line and the configuration reader, read-only
// afterwards.

#ifndef QUIRLO_SETTINGS_SETTINGS_H_
#define QUIRLO_SETTINGS_SETTINGS_H_

#include <cstdint>

#include "settings/page_list.h"
#include "settings/paper_names.h"
#include "settings/sizes.h"

struct SettingsRecord {
  // Configuration entries 1 to 8, each within its range once read_config returns.
  int PageHeight;
  int PageWidth;
  int Sided;  // 1 or 2
  int TopMargin;
  int BottomMargin;
  int EvenMargin;
  int OddMargin;
  int TabSize;

  // Entries 9 to 12: the header and footer templates.
  char EvenHeader[kTemplateSize];
  char OddHeader[kTemplateSize];
  char EvenFooter[kTemplateSize];
  char OddFooter[kTemplateSize];

  // Entries 13 to 15, 0 or 1; they take part in the page arithmetic.
  int Numbered;
  int UseHeader;
  int UseFooter;

  // Command-line switches: 0 not given, +1 on, -1 off; SidedSwitch 0, 1 or 2.
  int NumSwitch;
  int HeaderSwitch;
  int FooterSwitch;
  int SidedSwitch;
  bool TabSwitch;
  PageList Pages;  // -pages: the pages to write; none listed, every page
  bool Quiet;      // -q: no banner and no progress notes; results and errors stay
  bool Pdf;        // -pdf: the pages are drawn into QUIRLO.PDF instead
  // The file being laid out is UTF-8: every width counts the columns of its
  // characters instead of bytes.
  bool Utf8;
  // -utf8 (+1) or -utf8- (-1): the choice for every file; 0, neither: the
  // pre-scan chooses for each file, and sets Utf8 to its choice.
  int Utf8Switch;
  bool PrintConfig;  // --print-config: write the settings instead of pages

  // -set NAME=VALUE: the value given last for each entry, by its number (the
  // argument itself, from after its "="), or null; read_config applies them.
  const char* SetValues[kEntryCount + 1];

  // -o: the name of the output instead of the fixed names, "-" for
  // standard output.
  bool OutputNamed;
  char OutputName[kPathSize];

  // -print: the PDF goes to a printer instead of a file; -print=QUEUE names
  // the queue (the argument itself, from after its "="), else it is null and
  // the print server's default destination takes the job.
  bool Print;
  const char* PrintQueue;

  // The sheets of the PDF: -paper, the paper instead of the system's
  // (PaperGiven); -landscape, the sheet with its long side across; -nup,
  // the pages on each side of a sheet, 1, 2 or 4 (0: not given, one).
  bool PaperGiven;
  PaperSize Paper;
  bool Landscape;
  int Nup;

  char ConfigFileName[kPathSize];
  bool ConfigSwitch;  // -c named the file, so there is no falling back on the built-in settings
  char ProgramDir[kPathSize];  // ends in "/" unless empty

  // Derived from the entries and switches when they have been read.
  int BodyLines;
};

extern SettingsRecord Settings;

// Everything zero or empty, ConfigFileName "QUIRLO.CFG": the start of a run.
void reset_settings();

// Body lines per page: the page height less the top and bottom blocks.
int body_lines();

// Characters of text per body line: line numbers take kNumberAllowance of the
// width.
int text_width();

// The two sides of the sheets. One-sided printing prints on the odd side only.
enum Side { kEvenSide = 0, kOddSide = 1 };

// The side of page page_no: its margin, its header and footer templates and
// its output file follow from it.
Side page_side(uint64_t page_no);

// The margin of a page on side.
int side_margin(Side side);

#endif  // QUIRLO_SETTINGS_SETTINGS_H_
