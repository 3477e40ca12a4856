// The data files in the window: their fields, their marks, and a slot's bytes.
#include "WindowFixture.h"
#include "patch/Apply.h"
#include "widgets/BytesDialog.h"
#include "widgets/BytesView.h"
#include "widgets/Marks.h"

#include <QAction>
#include <QClipboard>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTimer>

namespace artidx::test {
namespace {

// Gives each test two indexes and two data files that agree except in two slots. Land 0x1A has one
// changed byte, and Art 0x1 points past the end of the second data file. Its entries differ only
// in position, so comparing the indexes alone finds nothing.
class DataWindowTest : public WindowTest {
protected:
    DataWindowTest()
    {
        auto records = Records(SlotCount, {-1, 0, 0});
        records[0x1A] = {0, 40, 0};
        records[0x4000] = {40, 8, 0};
        records[0x4001] = {1000, 8, 0};  // outside the second data file only
        WriteIndex(dir / "d1.mul", records);
        // 4000 is past the 1200 bytes of the second data file, while 1000 + 8 fits in the 2000
        // bytes of the first.
        records[0x4001].Position = 4000;
        WriteIndex(dir / "d2.mul", records);
        std::string data(2000, 'a');
        WriteFile(dir / "d1.dat", data);
        // Slot 0x1A starts at position 0, so this file offset is also the offset in the slot.
        data[0x13] = 'b';
        WriteFile(dir / "d2.dat", data.substr(0, 1200));
    }

    QString Text(const char* name) const { return QString::fromStdString((dir / name).string()); }
};

TEST_F(DataWindowTest, DataFilesNamedAtStartShowTheirFieldsAndAreCompared)
{
    form.OpenAtStart({Text("d1.mul"), Text("d2.mul")}, {Text("d1.dat"), Text("d2.dat")});
    ASSERT_TRUE(form.DataFieldsShown());
    EXPECT_TRUE(form.ActionOf(artidx::Command::DataFields)->isChecked());
    EXPECT_EQ(Describe(form.ListBox1->geometry()), "16,64 185x361") << "the lists make room for the data row";
    EXPECT_EQ(Describe(form.Data2->geometry()), "216,40 161x21");
    QApplication::processEvents();
    WaitForCompare();
    EXPECT_EQ(Report(),
              (std::vector<std::string>{"Land: Difference in CONTENT :0x1A", "Art: Data outside the data file :0x1"}));
    EXPECT_EQ(form.StatusBar1->Summary().toStdString(),
              "2 slots differ: 0 in existence, 0 in size, 1 in content, 1 outside a data file");
    EXPECT_EQ(form.View().KindAtRow(0x1A), DifferenceKind::Content);

    form.SelectSlot(0x1A);
    EXPECT_EQ(form.StatusBar1->SlotText().toStdString(),
              "Difference 1 of 2 · Land 0x1A: bytes differ from byte 0x13 on, 1 of 40");
    form.ListBox1->setFocus();
    QTest::keyClick(form.ListBox1, Qt::Key_Return);
    BytesDialog* bytes = form.Bytes();
    ASSERT_NE(bytes, nullptr);
    EXPECT_TRUE(bytes->isVisible());
    BytesView* view = bytes->View();
    EXPECT_EQ(view->RowCount(), 3) << "40 bytes, sixteen a row";
    EXPECT_EQ(view->CellText(1, 1 + 3), QStringLiteral("61"));
    EXPECT_EQ(view->CellText(1, BytesGrid::FirstColumn2 + 3), QStringLiteral("62"));
    EXPECT_TRUE(view->Differs(1, 1 + 3)) << "a differing byte is marked";
    EXPECT_FALSE(view->Differs(1, 1 + 2));
    // The dialog has the keys, as it does once it opens in front of the window.
    QApplication::setActiveWindow(bytes);
    view->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), view);
    const auto press = [view](Qt::KeyboardModifiers modifiers) { QTest::keyClick(view, Qt::Key_F7, modifiers); };
    EXPECT_EQ(bytes->SelectedOffset(), 0x13U) << "it opens at the first differing byte";
    EXPECT_EQ(bytes->Line().toStdString(), "1 run, 1 of 40 bytes differs; run 1 of 1 at 0x13");
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("61")) << "file 1's byte, as hex";
    QTest::keyClick(view, Qt::Key_Right, Qt::ShiftModifier);
    bytes->Copy(1, BytesBrowser::CopyForm::CArray);
    EXPECT_EQ(QApplication::clipboard()->text(),
              QStringLiteral("const unsigned char land_0x1a_file2[2] = {\n    0x62, 0x61,\n};\n"));
    const QRect screen = bytes->screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(bytes->frameGeometry()))
        << "placed on the screen, beside the window where it fits: " << Describe(screen) << " "
        << Describe(bytes->frameGeometry()) << " " << Describe(form.frameGeometry());
    EXPECT_GE(bytes->width(), std::min(bytes->sizeHint().width(), screen.width() - 40)) << "both files whole";
    press(Qt::NoModifier);
    EXPECT_EQ(bytes->SelectedOffset(), 0x14U);
    press(Qt::ShiftModifier);
    EXPECT_EQ(bytes->SelectedOffset(), 0x13U) << "back to the run";
    press(Qt::NoModifier | Qt::ShiftModifier);
    EXPECT_EQ(bytes->SelectedOffset(), 0x13U) << "no other byte differs";
    QTest::keyClick(view, Qt::Key_Up);
    QTest::keyClick(view, Qt::Key_Left);
    QTest::keyClick(view, Qt::Key_Left);
    QTest::keyClick(view, Qt::Key_Left);
    EXPECT_EQ(bytes->SelectedOffset(), 0U) << "the arrows move the byte selected";
    press(Qt::ShiftModifier);
    EXPECT_EQ(bytes->SelectedOffset(), 0U) << "none before the first byte: nothing moves";
    press(Qt::AltModifier);
    EXPECT_EQ(bytes->SelectedOffset(), 0x13U) << "Alt+F7 steps byte by byte";
    bytes->close();

    // Ctrl+Shift+S asks where to save a patch of the change, and saves it there.
    QTest::keyClick(form.ListBox1, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QFileDialog* patch = nullptr;
    for (QFileDialog* dialog : form.findChildren<QFileDialog*>())
        if (dialog->isVisible() && dialog->windowTitle() == QStringLiteral("Save as Patch"))
            patch = dialog;
    ASSERT_NE(patch, nullptr);
    patch->selectFile(Text("change.aip"));
    QMetaObject::invokeMethod(patch, "accept");
    EXPECT_TRUE(std::filesystem::exists(dir / "change.aip"));
    EXPECT_TRUE(form.StatusBar1->SimpleText().startsWith(QStringLiteral("Patch saved as ")))
        << form.StatusBar1->SimpleText().toStdString();

    QTest::keyClick(form.ListBox1, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(form.DataFieldsShown());
    EXPECT_EQ(Describe(form.ListBox1->geometry()), "16,40 185x385");
}

TEST_F(DataWindowTest, OneDataFileAloneIsRefusedWithAReason)
{
    form.ActionOf(artidx::Command::DataFields)->trigger();
    form.Data1->setText(Text("d1.dat"));
    Compare("d1.mul", "d2.mul");
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_NE(errors[0].find("Name both data files"), std::string::npos);
    form.Data1->clear();
    Compare("d1.mul", "d2.mul");
    EXPECT_EQ(errors.size(), 1U) << "with no data file named, the indexes alone are compared";
    EXPECT_EQ(Report(), std::vector<std::string>{"NO DIFFERENZES FOUND!"});
}

TEST_F(DataWindowTest, AMissingDataFileIsAnErrorThatKeepsBothListsListed)
{
    form.ActionOf(artidx::Command::DataFields)->trigger();
    form.Data1->setText(Text("d1.dat"));
    form.Data2->setText(Text("gone.dat"));
    Compare("d1.mul", "d2.mul");
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_EQ(errors[0], "Cannot open data file \"" + Full("gone.dat") + "\". " + NotFound());
    EXPECT_EQ(form.ListBox1->Rows().rowCount(), static_cast<int>(SlotCount));
    EXPECT_EQ(form.ListBox2->Rows().rowCount(), static_cast<int>(SlotCount));
    EXPECT_TRUE(form.StatusBar1->Summary().startsWith(QStringLiteral("The last compare failed")));
}

// A slot of 2 GiB, in sparse data files: it opens at once, and only the rows in view are read.
TEST_F(DataWindowTest, AnySlotOpensAndShowsItsLastRow)
{
    // The largest int32, so any offset or row sum done carelessly in 32 bits would overflow here.
    constexpr std::int32_t Size = 0x7FFFFFFF;
    IndexTable table{};
    table.fill({-1, 0, 0});
    table[5] = {0, Size, 0};
    // Works on a copy of the result, so that the data paths can be filled in by hand; no compare
    // of the data is run.
    auto result = std::make_shared<CompareResult>(*ResultOf(table, table));
    // The comma runs WriteFile first and then passes the path to resize_file. Size is widened
    // before 1 is added, giving 0x80000000 bytes: an 'x', then zeros.
    for (const char* name : {"big1.dat", "big2.dat"})
        std::filesystem::resize_file((WriteFile(dir / name, "x"), dir / name), std::uintmax_t{Size} + 1);
    result->data1 = dir / "big1.dat";
    result->data2 = dir / "big2.dat";
    result->comparison.dataCompared = true;

    BytesDialog bytes;
    bytes.show();
    bytes.ShowSlot(result, 5);
    BytesView* view = bytes.View();
    // 0x7FFFFFFF bytes at sixteen a row round up to 0x8000000 rows.
    EXPECT_EQ(view->RowCount(), 0x8000000);
    EXPECT_EQ(view->CellText(0, 1), QStringLiteral("78"));
    // The last byte is at 0x7FFFFFFE, which is byte 14 of row 0x7FFFFFF and so column 15. Column
    // 16 would be offset 0x7FFFFFFF, one past the slot.
    view->SelectOffset(Size - 1);
    EXPECT_EQ(view->CellText(0x7FFFFFF, 0), QStringLiteral("7FFFFFF0"));
    EXPECT_EQ(view->CellText(0x7FFFFFF, 15), QStringLiteral("00"));
    EXPECT_EQ(view->CellText(0x7FFFFFF, 16), QString()) << "past the slot's end";
    EXPECT_EQ(view->CellText(0x7FFFFFF, BytesGrid::TextColumn1).size(), 15) << "the slot ends a byte short of the row";
    EXPECT_GT(view->FirstVisibleRow(), 0x7FFF000) << "scrolled to the end";
    // Painting the window at this scroll position makes the view draw the last rows too.
    EXPECT_FALSE(bytes.grab().isNull());
}

// Alt+Right takes the selected slot across, Ctrl+Z puts it back, and closing asks while a slot
// taken across is not saved.
TEST_F(DataWindowTest, AltRightTakesASlotAcrossCtrlZPutsItBackAndClosingAsksFirst)
{
    form.OpenAtStart({Text("d1.mul"), Text("d2.mul")}, {Text("d1.dat"), Text("d2.dat")});
    QApplication::processEvents();
    WaitForCompare();
    const auto row = [this] { return form.ListBox2->model()->data(form.ListBox2->model()->index(0x1A, 0)).toString(); };
    form.SelectSlot(0x1A);
    form.ListBox1->setFocus();
    QTest::keyClick(form.ListBox1, Qt::Key_Right, Qt::AltModifier);
    EXPECT_TRUE(row().endsWith(QChar(0x2190))) << row().toStdString();
    EXPECT_EQ(form.View().Result()->comparison.Count(), 1U);
    QTest::keyClick(form.ListBox1, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(row().endsWith(QChar(0x2190)));
    EXPECT_EQ(form.View().Result()->comparison.Count(), 2U);

    QTest::keyClick(form.ListBox1, Qt::Key_Y, Qt::ControlModifier);
    for (const auto& [answer, closes] : {std::pair{QMessageBox::Cancel, false}, {QMessageBox::Discard, true}}) {
        QTimer::singleShot(0, [answer = answer] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->button(answer)->click();
        });
        EXPECT_EQ(form.close(), closes);
    }
}

// Shift with a click selects the rows between in both lists, and Alt+Right takes those that
// differ across as one step.
TEST_F(DataWindowTest, ShiftClickSelectsRowsInBothListsAndAltRightTakesThemAcross)
{
    form.OpenAtStart({Text("d1.mul"), Text("d2.mul")}, {Text("d1.dat"), Text("d2.dat")});
    QApplication::processEvents();
    WaitForCompare();
    form.SetDifferencesOnly(true);
    QApplication::processEvents();
    const auto click = [this](int row, Qt::KeyboardModifiers modifiers) {
        const QRect rect = form.ListBox1->visualRect(form.ListBox1->Rows().index(row, 0));
        QTest::mouseClick(form.ListBox1->viewport(), Qt::LeftButton, modifiers, rect.center());
    };
    click(0, {});
    click(1, Qt::ShiftModifier);
    EXPECT_EQ(form.View().SelectedSlots(), (std::vector<std::size_t>{0x1A, 0x4001}));
    EXPECT_EQ(form.ListBox2->SelectedSpan(), (std::pair{0, 1})) << "the other list shows the same rows";
    form.ListBox1->setFocus();
    QTest::keyClick(form.ListBox1, Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(form.Session().Side()->Edited(), (std::set<std::size_t>{0x1A, 0x4001}));
    QTest::keyClick(form.ListBox1, Qt::Key_Z, Qt::ControlModifier);
    QApplication::processEvents();
    click(0, {});
    EXPECT_EQ(form.ListBox2->SelectedSpan(), (std::pair{0, 0})) << "a click alone selects one row again";
}

// Ctrl with a click adds one row apart, in both lists; Alt+Right takes those rows only.
TEST_F(DataWindowTest, CtrlClickTogglesOneRowAndAltRightTakesOnlyThose)
{
    form.OpenAtStart({Text("d1.mul"), Text("d2.mul")}, {Text("d1.dat"), Text("d2.dat")});
    QApplication::processEvents();
    WaitForCompare();
    const auto click = [this](int row, Qt::KeyboardModifiers modifiers) {
        form.ListBox1->scrollTo(form.ListBox1->Rows().index(row, 0));
        const QRect rect = form.ListBox1->visualRect(form.ListBox1->Rows().index(row, 0));
        QTest::mouseClick(form.ListBox1->viewport(), Qt::LeftButton, modifiers, rect.center());
    };
    click(0x1A, {});
    click(0x4001, Qt::ControlModifier);
    EXPECT_EQ(form.View().SelectedSlots(), (std::vector<std::size_t>{0x1A, 0x4001})) << "not the rows between";
    EXPECT_EQ(form.ListBox2->SelectedRowList(), (std::vector<int>{0x1A, 0x4001}));
    form.ListBox1->setFocus();
    QTest::keyClick(form.ListBox1, Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(form.Session().Side()->Edited(), (std::set<std::size_t>{0x1A, 0x4001}));
    click(0x4001, Qt::ControlModifier);
    EXPECT_EQ(form.View().SelectedSlots(), std::vector<std::size_t>{0x1A}) << "a second Ctrl+click takes it out";
}

// A friend's patch takes Land 0x10 away and adds Land 0x20, which the user drew otherwise: the
// conflict is marked in its own colour, and F8 and Shift+F8 settle it.
TEST_F(DataWindowTest, AReviewedPatchMarksItsConflictApartAndF8SettlesIt)
{
    auto records = Records(SlotCount, {-1, 0, 0});
    records[0x10] = {0, 8, 0};
    WriteIndex(dir / "base.mul", records);
    WriteFile(dir / "base.dat", std::string(8, 'a'));
    records[0x10] = {-1, 0, 0};
    records[0x20] = {8, 8, 0};
    WriteIndex(dir / "target.mul", records);
    WriteFile(dir / "target.dat", std::string(8, 'a') + std::string(8, 'x'));
    const SharedResult change =
        CompareFiles(dir / "base.mul", dir / "target.mul", {dir / "base.dat", dir / "target.dat"});
    CreatePatch({dir / "base.mul", dir / "target.mul", dir / "base.dat", dir / "target.dat", change->table1.get(),
                 change->table2.get(), &change->comparison},
                dir / "fix.aip", false, "test");
    records[0x10] = {0, 8, 0};
    WriteIndex(dir / "mine.mul", records);
    WriteFile(dir / "mine.dat", std::string(8, 'a') + std::string(8, 'y'));

    form.OpenAtStart({Text("mine.mul")}, {Text("mine.dat"), QString()}, Text("fix.aip"));
    QApplication::processEvents();
    WaitForCompare();
    EXPECT_EQ(Report(), (std::vector<std::string>{"Land: Difference in existance :0x10", "Land: Conflict :0x20"}));
    form.SelectSlot(0x10);
    QApplication::processEvents();
    const QPalette palette = form.ListBox1->palette();
    const MarkPalette marks = MarksFor(palette);
    const auto rgb = [](const QColor& c) { return Rgb{c.red(), c.green(), c.blue()}; };
    for (TListBox* list : {form.ListBox1, form.ListBox2}) {
        const QColor conflict = PixelOfRow(*list, 0x20);
        EXPECT_EQ(conflict, marks.Background(DifferenceKind::Conflict));
        for (const QColor& other :
             {marks.Background(DifferenceKind::Existence), marks.Background(DifferenceKind::Content),
              palette.color(QPalette::Highlight), palette.color(QPalette::Base)})
            EXPECT_GE(Contrast(rgb(conflict), rgb(other)), MarkContrast) << other.name().toStdString();
    }

    const auto row = [this] { return form.ListBox2->model()->data(form.ListBox2->model()->index(0x20, 0)).toString(); };
    EXPECT_TRUE(row().endsWith(QStringLiteral(" ?"))) << row().toStdString();
    form.SelectSlot(0x20);
    form.ListBox1->setFocus();
    QTest::keyClick(form.ListBox1, Qt::Key_F8);
    EXPECT_TRUE(row().endsWith(QChar(0x2190))) << row().toStdString();
    QTest::keyClick(form.ListBox1, Qt::Key_F8, Qt::ShiftModifier);
    EXPECT_TRUE(row().endsWith(QStringLiteral(" ="))) << row().toStdString();
    EXPECT_TRUE(form.ActionOf(Command::ApplyReviewed)->isVisible());
    EXPECT_TRUE(form.ActionOf(Command::ApplyReviewed)->isEnabled());
}

// A friend's copy merged into the user's own from the keyboard: the base's fields under the data
// files', each difference in the colour of whose change it is, the first's changes taken at once.
TEST_F(DataWindowTest, AMergeWithTheBaseMarksWhoseChangeEachSlotIs)
{
    WriteMergePairs(dir);

    form.OpenAtStart({Text("friend.mul"), Text("mine.mul")}, {Text("friend.dat"), Text("mine.dat")}, {},
                     {Text("base.mul"), Text("base.dat")});
    ASSERT_TRUE(form.BaseFieldsShown());
    EXPECT_TRUE(form.ActionOf(Command::BaseFields)->isChecked());
    EXPECT_EQ(Describe(form.BaseField()->geometry()), "16,64 185x21") << "a row below the data files'";
    EXPECT_EQ(Describe(form.DataBaseField()->geometry()), "216,64 161x21");
    EXPECT_EQ(Describe(form.ListBox1->geometry()), "16,88 185x337");
    QApplication::processEvents();
    WaitForCompare();
    EXPECT_EQ(Report(), (std::vector<std::string>{"Land: Changed in the first only :0x10",
                                                  "Land: Changed in the second only :0x11"}));
    const QPalette palette = form.ListBox1->palette();
    const MarkPalette marks = MarksFor(palette);
    EXPECT_EQ(PixelOfRow(*form.ListBox1, 0x10), marks.Background(DifferenceKind::FirstOnly));
    EXPECT_EQ(PixelOfRow(*form.ListBox2, 0x11), marks.Background(DifferenceKind::SecondOnly));

    form.SelectSlot(0x11);
    form.ListBox1->setFocus();
    form.Run(Command::TakeFirstsChanges, form.ListBox1);
    const auto row = [this] { return form.ListBox2->model()->data(form.ListBox2->model()->index(0x10, 0)).toString(); };
    EXPECT_TRUE(row().endsWith(QChar(0x2190))) << row().toStdString();
    EXPECT_EQ(form.Session().Side()->Edited(), (std::set<std::size_t>{0x10})) << "the user's own change stays";

    QTest::keyClick(form.ListBox1, Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(form.BaseFieldsShown());
    EXPECT_EQ(Describe(form.ListBox1->geometry()), "16,64 185x361") << "the lists take the row back";
}

}  // namespace
}  // namespace artidx::test
