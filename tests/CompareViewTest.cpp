// The compare as the window shows it: marks, linked views, stepping and the status line.
#include "WindowFixture.h"
#include "widgets/Marks.h"

#include <QAccessible>
#include <QInputDialog>
#include <QLineEdit>
#include <QScrollBar>
#include <QSet>
#include <QToolTip>

namespace artidx::test {
namespace {

// Differences at Land 0x1A (existence), Art 0x0 (size) and Art 0x3FFE (size).
class CompareViewTest : public WindowTest {
protected:
    // The third file adds a size difference in the last slot, 0x99 against 0x40, so the tests have
    // a difference at the very end of the lists to step to.
    CompareViewTest()
    {
        auto third = SecondFile();
        third[0x7FFE].Size = 0x99;
        WriteIndex(dir / "third.mul", third);
        Compare("first.mul", "third.mul");
        QApplication::processEvents();  // the lists lay out their new rows
    }

    // Gives a row, not a slot. The two are equal while all slots are listed; with differences
    // only, slot 0x4000 is row 1.
    int Selected1() const { return form.ListBox1->ItemIndex(); }
    int Selected2() const { return form.ListBox2->ItemIndex(); }
    QString Status() const { return form.StatusBar1->SimpleText(); }

    // Lines count from 0. The rectangle is in viewport coordinates, so the click has to go to the
    // viewport and not to the memo itself.
    void ClickReportLine(int line)
    {
        const QRect rect = form.Memo1->LineRect(line);
        QTest::mouseClick(form.Memo1->viewport(), Qt::LeftButton, {}, rect.center());
    }
};

TEST_F(CompareViewTest, SummaryCountsTheDifferencesByKind)
{
    // Slot 0x1A is the one in existence; 0x4000 and 0x7FFE are the two in size.
    EXPECT_EQ(form.StatusBar1->Summary(), QStringLiteral("3 slots differ: 1 in existence, 2 in size"));
    EXPECT_EQ(Status(), QStringLiteral("Finished comparing")) << "the phase text keeps the left part";
}

TEST_F(CompareViewTest, SummaryNamesAShortFile)
{
    auto records = FirstFile();
    // Keeps slots 0 to 99, which equal the first file's. The other 32767 - 100 = 32667 read as
    // absent and differ in existence, including those that differed in size before.
    records.resize(100);
    WriteIndex(dir / "short.mul", records);
    Compare("first.mul", "short.mul");
    EXPECT_EQ(form.StatusBar1->Summary().toStdString(),
              "32667 slots differ: 32667 in existence, 0 in size. File 2 has 100 of 32767 records; the rest read as "
              "empty");
    // The shown text depends on the room the status bar has, so pending layout must be done before
    // it is read.
    QApplication::processEvents();
    EXPECT_TRUE(form.StatusBar1->ShownSummary().contains(QStringLiteral("File 2")))
        << "named without hovering at the stored size: " << form.StatusBar1->ShownSummary().toStdString();
    // An ellipsis would mean that the text was cut to fit.
    EXPECT_FALSE(form.StatusBar1->ShownSummary().contains(QStringLiteral("…")));
}

TEST_F(CompareViewTest, DifferingRowsAreMarkedByKindInBothLists)
{
    const QPalette palette = form.ListBox1->palette();
    const MarkPalette marks = MarksFor(palette);
    for (TListBox* list : {form.ListBox1, form.ListBox2}) {
        EXPECT_EQ(PixelOfRow(*list, 0x1A), marks.Background(DifferenceKind::Existence));
        EXPECT_EQ(PixelOfRow(*list, 0x4000), marks.Background(DifferenceKind::Size));
        // The row right after a marked one has the plain background, so a mark does not spill over
        // to its neighbour.
        EXPECT_EQ(PixelOfRow(*list, 0x4001), palette.color(QPalette::Base));
    }
}

TEST_F(CompareViewTest, OverviewShowsBothKindsAndGoesToTheDifferenceClicked)
{
    const MarkPalette marks = MarksFor(form.Overview1->palette());
    const QImage strip = form.Overview1->grab().toImage();
    // Gathers the colours of the whole strip. The check needs only that both mark colours occur
    // somewhere, not at which height.
    QSet<QRgb> colours;
    for (int y = 0; y < strip.height(); ++y) {
        for (int x = 0; x < strip.width(); ++x)
            colours.insert(strip.pixel(x, y));
    }
    EXPECT_TRUE(colours.contains(marks.Background(DifferenceKind::Existence).rgb()));
    EXPECT_TRUE(colours.contains(marks.Background(DifferenceKind::Size).rgb()));

    // Row 0x4100 is 0x100 past the difference at 0x4000 but 0x3EFE short of the one at 0x7FFE, so
    // the click goes to 0x4000.
    QTest::mouseClick(form.Overview1, Qt::LeftButton, {}, QPoint(20, form.Overview1->YOfRow(0x4100)));
    EXPECT_EQ(Selected1(), 0x4000) << "the nearest difference";
    EXPECT_EQ(Selected2(), 0x4000);
    EXPECT_TRUE(form.StatusBar1->SlotText().startsWith(QStringLiteral("Difference 2 of 3")));
    QTest::mouseClick(form.Overview1, Qt::LeftButton, {}, QPoint(20, form.Overview1->height() - 2));
    EXPECT_EQ(Selected1(), 0x7FFE);
}

TEST_F(CompareViewTest, DifferencesOnlyKeepsTheSlotAndEverythingLinked)
{
    form.SelectSlot(0x4000);
    QTest::keyClick(form.ListBox1, Qt::Key_D, Qt::ControlModifier);
    ASSERT_TRUE(form.ActionOf(artidx::Command::DifferencesOnly)->isChecked());
    EXPECT_EQ(RowsOf(*form.ListBox1),
              (std::vector<std::string>{"Land: 0x1A(S:0x40)", "Art: 0x0(S:0x40)", "Art: 0x3FFE(S:0x40)"}));
    EXPECT_EQ(RowsOf(*form.ListBox2),
              (std::vector<std::string>{"Land: 0x1A(leer)", "Art: 0x0(S:0x120)", "Art: 0x3FFE(S:0x99)"}));
    EXPECT_EQ(Selected1(), 1) << "the selected slot stays selected";
    EXPECT_EQ(Selected2(), 1);
    QTest::keyClick(form.ListBox1, Qt::Key_F7);
    EXPECT_EQ(form.SelectedSlot(), 0x7FFEU);
    EXPECT_EQ(form.Memo1->HighlightedLine(), 2);
    ClickRow(*form.ListBox2, 0);
    EXPECT_EQ(form.SelectedSlot(), 0x1AU);
    EXPECT_EQ(Caption(), "64") << "the caption shows the slot's size, not the row's";

    QTest::keyClick(form.ListBox1, Qt::Key_D, Qt::ControlModifier);
    EXPECT_FALSE(form.ActionOf(artidx::Command::DifferencesOnly)->isChecked());
    EXPECT_EQ(form.ListBox1->Rows().rowCount(), static_cast<int>(SlotCount));
    EXPECT_EQ(Selected1(), 0x1A);
}

TEST_F(CompareViewTest, ListsScrollAndSelectTogether)
{
    // Each list drives the other, so both directions are tried with different values; a link in
    // one direction only would fail one of the two checks.
    form.ListBox1->verticalScrollBar()->setValue(500);
    EXPECT_EQ(form.ListBox2->verticalScrollBar()->value(), 500);
    form.ListBox2->verticalScrollBar()->setValue(20000);
    EXPECT_EQ(form.ListBox1->verticalScrollBar()->value(), 20000);

    ClickRow(*form.ListBox2, 3);
    EXPECT_EQ(Selected1(), 3);
    // 576 is 0x240. The click was in the second list, yet the size shown is the first file's.
    EXPECT_EQ(Caption(), "576") << "the caption shows the first file's size";
    form.ListBox1->setFocus();
    QTest::keyClick(form.ListBox1, Qt::Key_Down);
    EXPECT_EQ(Selected2(), 4);
}

TEST_F(CompareViewTest, ReportLineSelectsItsSlotAndSlotHighlightsItsLine)
{
    ClickReportLine(1);
    EXPECT_EQ((std::vector<int>{Selected1(), Selected2()}), (std::vector<int>{0x4000, 0x4000}));
    EXPECT_EQ(form.Memo1->HighlightedLine(), 1);
    QTest::keyClick(form.Memo1, Qt::Key_Down);
    EXPECT_EQ(Selected1(), 0x7FFE);
    QTest::keyClick(form.Memo1, Qt::Key_Up);
    QTest::keyClick(form.Memo1, Qt::Key_Up);
    EXPECT_EQ(Selected2(), 0x1A);

    // Now the other way round: a selection in a list moves both the highlight and the current line
    // of the report.
    ClickRow(*form.ListBox1, 0x7FFE);
    EXPECT_EQ(form.Memo1->HighlightedLine(), 2);
    EXPECT_EQ(form.Memo1->CurrentLine(), 2);
    ClickRow(*form.ListBox1, 5);
    EXPECT_EQ(form.Memo1->HighlightedLine(), -1) << "a slot that does not differ has no line";
    // Three lines have two line breaks between them, so highlighting has not added or removed
    // text.
    EXPECT_EQ(form.Memo1->toPlainText().count(QLatin1Char('\n')), 2) << "the report text is untouched";
}

TEST_F(CompareViewTest, TabLeavesTheReport)
{
    // Tab has to move the focus on, as in a form. A text editor that took it as input would trap
    // keyboard users and put a tab into the report.
    form.Memo1->setFocus();
    QTest::keyClick(form.Memo1, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), form.Memo1);
    EXPECT_EQ(form.Memo1->toPlainText().count(QLatin1Char('\t')), 0);
}

// A key press, the row it starts from and the row it must reach. All slots are listed in these
// tests, so rows equal slot numbers.
struct StepKeys {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int startRow;
    int expectedRow;
};

// CompareViewTest already derives from GoogleTest's Test class, so only the parameter interface is
// added; TestWithParam would bring in a second Test base.
class StepKeyTest : public CompareViewTest, public ::testing::WithParamInterface<StepKeys> {};

TEST_P(StepKeyTest, StepsToTheNeighbouringDifferenceWhereverTheFocusIs)
{
    // Covers widgets with key handling of their own, such as the edit field and the report, which
    // could swallow the key before the window sees it. The start row is set again for each widget,
    // since the previous round moved the selection.
    for (QWidget* focus : std::initializer_list<QWidget*>{form.Edit1, form.ListBox2, form.Memo1, form.Button1}) {
        form.SelectSlot(static_cast<std::size_t>(GetParam().startRow));
        focus->setFocus();
        QTest::keyClick(focus, GetParam().key, GetParam().modifiers);
        EXPECT_EQ(Selected1(), GetParam().expectedRow) << focus->objectName().toStdString();
        EXPECT_EQ(Selected2(), GetParam().expectedRow) << focus->objectName().toStdString();
    }
}

// Alt+Down and Alt+Up do the same as F7 and Shift+F7. Starting between differences, 0x100 goes
// forward to 0x4000 and 0x5000 goes back to it.
INSTANTIATE_TEST_SUITE_P(Keys, StepKeyTest,
                         ::testing::Values(StepKeys{"F7", Qt::Key_F7, {}, 0x1A, 0x4000},
                                           StepKeys{"F7BetweenDifferences", Qt::Key_F7, {}, 0x100, 0x4000},
                                           StepKeys{"ShiftF7", Qt::Key_F7, Qt::ShiftModifier, 0x7FFE, 0x4000},
                                           StepKeys{"ShiftF7Between", Qt::Key_F7, Qt::ShiftModifier, 0x5000, 0x4000},
                                           StepKeys{"AltDown", Qt::Key_Down, Qt::AltModifier, 0x4000, 0x7FFE},
                                           StepKeys{"AltUp", Qt::Key_Up, Qt::AltModifier, 0x4000, 0x1A}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CompareViewTest, AtTheEndsNothingMovesAndTheStatusSaysSo)
{
    // Stepping does not wrap around: at the last difference F7 leaves the selection where it is,
    // and the status text is the only reaction.
    form.SelectSlot(0x7FFE);
    QTest::keyClick(form.ListBox1, Qt::Key_F7);
    EXPECT_EQ(Selected1(), 0x7FFE);
    EXPECT_EQ(form.StatusBar1->SlotText(), QStringLiteral("No more differences after this slot"));
    form.SelectSlot(0x1A);
    QTest::keyClick(form.ListBox1, Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(Selected1(), 0x1A);
    EXPECT_EQ(form.StatusBar1->SlotText(), QStringLiteral("No more differences before this slot"));
    form.SelectSlot(0x20);
    EXPECT_EQ(form.StatusBar1->SlotText(), QStringLiteral("Land 0x20: no difference"))
        << "the message gives way once the selection moves";

    // A file compared with itself has no differences. The selection at 0x20 survives the new
    // compare, and the message differs from the one shown at the end of a list.
    Compare("first.mul", "first.mul");
    QTest::keyClick(form.ListBox1, Qt::Key_F7);
    EXPECT_EQ(Selected1(), 0x20);
    EXPECT_EQ(form.StatusBar1->SlotText(), QStringLiteral("No slot differs"));
}

TEST_F(CompareViewTest, GoToSlotSelectsWhatTheUserNames)
{
    // Numbers after Land or Art are hexadecimal, with or without 0x, and case does not matter. Art
    // counts from 0x4000, so 0x3001 becomes row 0x7001. A bare number is a decimal slot: 16385 is
    // 0x4001.
    for (const auto& [text, row] :
         std::vector<std::pair<QString, int>>{{"Land 1A", 0x1A}, {"art 0x3001", 0x7001}, {"16385", 0x4001}}) {
        QTest::keyClick(form.ListBox1, Qt::Key_G, Qt::ControlModifier);
        // The key press returns while the dialog is still open. A dialog that blocked until closed
        // would hang the test here.
        QInputDialog* dialog = form.GoToDialog();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(dialog->isVisible());
        auto* field = dialog->findChild<QLineEdit*>();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(Selected1(), row) << text.toStdString();
        EXPECT_EQ(Selected2(), row) << text.toStdString();
    }
}

TEST_F(CompareViewTest, GoToSlotRefusesABadEntryAndChangesNothing)
{
    form.SelectSlot(3);
    QTest::keyClick(form.Edit1, Qt::Key_G, Qt::ControlModifier);
    QInputDialog* dialog = form.GoToDialog();
    auto* field = dialog->findChild<QLineEdit*>();
    // Art 0x4000 would be slot 0x8000, beyond the last one, 0x7FFE; the highest Art number is
    // 0x3FFE.
    QTest::keyClicks(field, QStringLiteral("Art 4000"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(dialog->isVisible()) << "the dialog stays open to correct the entry";
    EXPECT_TRUE(dialog->labelText().startsWith(QStringLiteral("\"Art 4000\" names no slot.")));
    EXPECT_EQ(Selected1(), 3);
    // Closes the dialog that the refused entry left open, so it does not stay behind when the test
    // ends.
    dialog->reject();
}

TEST_F(CompareViewTest, StatusAndTooltipsGiveTheValuesOfTheSlot)
{
    form.SelectSlot(0x4000);
    // A size difference is described by both values, an existence difference by present and
    // absent. The leading number is the place in the list counted from 1, so list position 1 reads
    // "2 of 3".
    EXPECT_EQ(form.StatusBar1->SlotText().toStdString(), "Difference 2 of 3 · Art 0x0: Size 0x40 → 0x120");
    form.SelectSlot(0x1A);
    EXPECT_EQ(form.StatusBar1->SlotText().toStdString(), "Difference 1 of 3 · Land 0x1A: present → absent");
    form.SelectSlot(0x1B);
    EXPECT_EQ(form.StatusBar1->SlotText().toStdString(), "Land 0x1B: no difference");

    // Both lists and the report show this same text, with the values of both files whichever list
    // is under the mouse. Sizes appear in hex and decimal: 0x120 is 288.
    const QString expected = QStringLiteral("Art 0x0 (slot 16384)\n"
                                            "File 1: Position 0x100, Size 0x40 (64), Extra 0x0\n"
                                            "File 2: Position 0x100, Size 0x120 (288), Extra 0x0");
    for (TListBox* list : {form.ListBox1, form.ListBox2})
        EXPECT_EQ(list->model()->data(list->model()->index(0x4000, 0), Qt::ToolTipRole).toString(), expected);

    const QRect line = form.Memo1->LineRect(1);
    // The event is sent directly, which avoids waiting for the hover delay. It carries the
    // position twice, relative to the viewport to find the line and on the screen to place the
    // tooltip.
    QHelpEvent help(QEvent::ToolTip, line.center(), form.Memo1->viewport()->mapToGlobal(line.center()));
    QApplication::sendEvent(form.Memo1->viewport(), &help);
    EXPECT_EQ(QToolTip::text(), expected);
    // The tooltip is shared by the whole application and would otherwise still be showing when the
    // next test starts.
    QToolTip::hideText();
}

TEST_F(CompareViewTest, ControlsHaveNamesThatTellThemApart)
{
    QSet<QString> names;
    for (QWidget* widget : std::initializer_list<QWidget*>{form.Edit1, form.Edit2, form.ListBox1, form.ListBox2,
                                                           form.Memo1, form.Button1}) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(accessible, nullptr);
        const QString name = accessible->text(QAccessible::Name);
        EXPECT_FALSE(name.isEmpty()) << widget->objectName().toStdString();
        names.insert(name);
    }
    // A set drops duplicates, so six entries for six widgets prove that the names are all
    // different.
    EXPECT_EQ(names.size(), 6);
    EXPECT_EQ(form.Edit1->accessibleName(), QStringLiteral("First file (installed)"));
    EXPECT_EQ(form.Edit2->accessibleName(), QStringLiteral("Second file (working copy)"));
}

}  // namespace
}  // namespace artidx::test
