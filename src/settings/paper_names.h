// The sizes of paper by name: the names that -paper and the system's paper
// setting know, and the WxH in millimetres that -paper also takes.

#ifndef QUIRLO_SETTINGS_PAPER_NAMES_H_
#define QUIRLO_SETTINGS_PAPER_NAMES_H_

// In points of 1/72 inch.
struct PaperSize {
  double width;
  double height;
};

// Sets *size to the paper that name names, in any case of its letters: a4,
// a3, a5, b5 (ISO), letter, legal, executive, and ledger or tabloid (the one
// sheet of 11 by 17 inches). Every name gives the sheet upright, its short
// side across. Returns false, *size unchanged, for any other name.
bool paper_by_name(const char* name, PaperSize* size);

// The argument of -paper: a name as above, or WxH, a width and a height in
// millimetres (decimals allowed, "x" in either case), each from kMinPaperMm
// to kMaxPaperMm. Returns false, *size unchanged, for anything else.
bool parse_paper(const char* text, PaperSize* size);

#endif  // QUIRLO_SETTINGS_PAPER_NAMES_H_
