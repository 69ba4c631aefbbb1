#include "output/sheet_plan.h"

#include <algorithm>
#include <utility>

#include "output/sizes.h"

namespace {

// paper with its long side across, or across its short side.
PaperSize turned(PaperSize paper, bool across) {
  bool is_across = paper.width > paper.height;
  if (across != is_across) std::swap(paper.width, paper.height);
  return paper;
}

// The slots of a side in reading order: columns across, rows down, each
// slot_width by slot_height, within the printable area of the sheet.
void place_slots(SheetPlan& plan, int columns, int rows) {
  double room_across = plan.sheet.width - 2 * kPdfBorder;
  double room_down = plan.sheet.height - 2 * kPdfBorder;
  double slot_width = (room_across - (columns - 1) * kPdfSlotGap) / columns;
  double slot_height = (room_down - (rows - 1) * kPdfSlotGap) / rows;
  for (int k = 0; k < plan.slots; ++k) {
    int column = k % columns;
    int row = k / columns;
    plan.origin_x[k] = kPdfBorder + column * (slot_width + kPdfSlotGap);
    plan.origin_y[k] = plan.sheet.height - kPdfBorder - (row + 1) * slot_height - row * kPdfSlotGap;
  }
  // The page is the paper's printable area, turned as the slot lies, and
  // stretched in one direction to the slot's shape.
  PaperSize paper = turned(plan.sheet, slot_width > slot_height);
  double printable_width = paper.width - 2 * kPdfBorder;
  double printable_height = paper.height - 2 * kPdfBorder;
  plan.scale = std::min(slot_width / printable_width, slot_height / printable_height);
  plan.page = {slot_width / plan.scale, slot_height / plan.scale};
  plan.frame = {0, 0, plan.page.width, plan.page.height};
}

}  // namespace

SheetPlan plan_sheets(PaperSize paper, bool landscape, int nup, bool two_sided) {
  SheetPlan plan{};
  plan.two_sided = two_sided;
  plan.slots = nup > 1 ? nup : 1;
  // The paper lies as it was given, upright for a name; two pages stand
  // side by side on a sheet that lies across, whatever -landscape says.
  plan.sheet = landscape || plan.slots == 2 ? turned(paper, true) : paper;
  if (plan.slots == 1) {
    plan.page = plan.sheet;
    plan.frame = {kPdfBorder, kPdfBorder, plan.sheet.width - 2 * kPdfBorder,
                  plan.sheet.height - 2 * kPdfBorder};
    plan.scale = 1;
    return plan;
  }
  place_slots(plan, 2, plan.slots / 2);
  return plan;
}

bool sheets_lie_across(const SheetPlan& plan) {
  return plan.sheet.width > plan.sheet.height;
}
