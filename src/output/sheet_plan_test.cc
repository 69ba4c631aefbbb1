#include "output/sheet_plan.h"

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "output/sizes.h"

namespace {

const PaperSize kA4 = {595.276, 841.89};
const PaperSize kLetter = {612, 792};
const PaperSize kWide = {210 / 25.4 * 72, 148 / 25.4 * 72};  // -paper 210x148

constexpr double kSlack = 0.001;

struct Slot {
  double left, bottom, right, top;  // on the sheet
};

Slot slot_of(const SheetPlan& p, int k) {
  return {p.origin_x[k], p.origin_y[k], p.origin_x[k] + p.page.width * p.scale,
          p.origin_y[k] + p.page.height * p.scale};
}

}  // namespace

TEST(SheetPlan, OnePageIsTheSheetLessItsBorder) {
  struct {
    PaperSize paper;
    bool landscape;
    PaperSize sheet;
  } cases[] = {
      {kA4, false, kA4},           {kA4, true, {kA4.height, kA4.width}},
      {kLetter, true, {792, 612}}, {kWide, false, kWide},  // a size keeps the way it was given
      {kWide, true, kWide},
  };
  for (const auto& c : cases) {
    SheetPlan p = plan_sheets(c.paper, c.landscape, 1, false);
    EXPECT_EQ(p.slots, 1);
    EXPECT_NEAR(p.sheet.width, c.sheet.width, kSlack);
    EXPECT_NEAR(p.sheet.height, c.sheet.height, kSlack);
    EXPECT_NEAR(p.page.width, p.sheet.width, kSlack);
    EXPECT_NEAR(p.page.height, p.sheet.height, kSlack);
    EXPECT_EQ(p.scale, 1);
    EXPECT_EQ(p.origin_x[0], 0);
    EXPECT_EQ(p.origin_y[0], 0);
    EXPECT_NEAR(p.frame.left, kPdfBorder, kSlack);
    EXPECT_NEAR(p.frame.top, kPdfBorder, kSlack);
    EXPECT_NEAR(p.frame.width, c.sheet.width - 2 * kPdfBorder, kSlack);
    EXPECT_NEAR(p.frame.height, c.sheet.height - 2 * kPdfBorder, kSlack);
  }
}

// The slots fill the printable area of the sheet in reading order, the gap
// between them; each holds a page that is the paper's printable area in the
// slot's shape, reduced, and built on a page that is all frame.
TEST(SheetPlan, SeveralPagesFillThePrintableAreaInReadingOrder) {
  struct {
    PaperSize paper;
    bool landscape;
    int nup;
    bool across;  // the sheet lies across
    int columns, rows;
  } cases[] = {
      {kA4, false, 2, true, 2, 1},   {kA4, true, 2, true, 2, 1}, {kLetter, false, 2, true, 2, 1},
      {kA4, false, 4, false, 2, 2},  {kA4, true, 4, true, 2, 2}, {kLetter, false, 4, false, 2, 2},
      {kWide, false, 4, true, 2, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.paper.width) + (c.landscape ? " landscape" : "") + " nup " +
                 std::to_string(c.nup));
    SheetPlan p = plan_sheets(c.paper, c.landscape, c.nup, true);
    EXPECT_TRUE(p.two_sided);
    ASSERT_EQ(p.slots, c.nup);
    EXPECT_EQ(sheets_lie_across(p), c.across);
    EXPECT_NEAR(std::max(p.sheet.width, p.sheet.height), std::max(c.paper.width, c.paper.height),
                kSlack);
    EXPECT_NEAR(p.frame.left, 0, kSlack);
    EXPECT_NEAR(p.frame.top, 0, kSlack);
    EXPECT_NEAR(p.frame.width, p.page.width, kSlack);
    EXPECT_NEAR(p.frame.height, p.page.height, kSlack);
    EXPECT_LT(p.scale, 1);
    // The page is the paper's printable area, turned as the slot lies, with
    // one side stretched.
    bool slot_across = p.page.width > p.page.height;
    double across = std::max(c.paper.width, c.paper.height) - 2 * kPdfBorder;
    double down = std::min(c.paper.width, c.paper.height) - 2 * kPdfBorder;
    if (!slot_across) std::swap(across, down);
    bool one_side_kept =
        std::abs(p.page.width - across) < kSlack || std::abs(p.page.height - down) < kSlack;
    EXPECT_TRUE(one_side_kept) << p.page.width << " x " << p.page.height;
    EXPECT_GE(p.page.width, across - kSlack);
    EXPECT_GE(p.page.height, down - kSlack);
    for (int k = 0; k < p.slots; ++k) {
      SCOPED_TRACE("slot " + std::to_string(k));
      Slot s = slot_of(p, k);
      int column = k % c.columns;
      int row = k / c.columns;
      // Against the edge of the printable area, or the gap after the slot
      // before it.
      double left = column == 0 ? kPdfBorder : slot_of(p, k - 1).right + kPdfSlotGap;
      double top =
          row == 0 ? p.sheet.height - kPdfBorder : slot_of(p, k - c.columns).bottom - kPdfSlotGap;
      EXPECT_NEAR(s.left, left, kSlack);
      EXPECT_NEAR(s.top, top, kSlack);
      if (column == c.columns - 1) {
        EXPECT_NEAR(s.right, p.sheet.width - kPdfBorder, kSlack);
      }
      if (row == c.rows - 1) {
        EXPECT_NEAR(s.bottom, kPdfBorder, kSlack);
      }
    }
  }
}
