#include "WindowFixture.h"
#include "widgets/SaveDialog.h"
#include "widgets/Translations.h"

#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTimer>

#include <fstream>

#include <sys/stat.h>

namespace artidx::test {
namespace {

TEST_F(WindowTest, StartsInTheStoredLayout)
{
    const std::vector<std::pair<std::string, std::string>> geometry = {
        {"Edit1", Describe(form.Edit1->geometry())},           {"Edit2", Describe(form.Edit2->geometry())},
        {"ListBox1", Describe(form.ListBox1->geometry())},     {"ListBox2", Describe(form.ListBox2->geometry())},
        {"Button1", Describe(form.Button1->geometry())},       {"Memo1", Describe(form.Memo1->geometry())},
        {"StatusBar1", Describe(form.StatusBar1->geometry())}, {"Overview1", Describe(form.Overview1->geometry())}};
    EXPECT_EQ(geometry, (std::vector<std::pair<std::string, std::string>>{{"Edit1", "16,16 185x21"},
                                                                          {"Edit2", "216,16 161x21"},
                                                                          {"ListBox1", "16,40 185x385"},
                                                                          {"ListBox2", "216,40 161x385"},
                                                                          {"Button1", "384,16 83x25"},
                                                                          {"Memo1", "480,16 201x409"},
                                                                          {"StatusBar1", "0,434 688x19"},
                                                                          {"Overview1", "384,48 83x377"}}));

    const std::vector<std::string> texts = {Caption(),
                                            form.Edit1->text().toStdString(),
                                            form.Edit2->text().toStdString(),
                                            form.Button1->text().toStdString(),
                                            form.Memo1->toPlainText().toStdString(),
                                            form.StatusBar1->SimpleText().toStdString()};
    EXPECT_EQ(texts, (std::vector<std::string>{"Form1", R"(c:\Program Files\Velmaran 2D\ArtIdx.Mul)",
                                               R"(c:\_armor\artidx.mul)", "Start Compare", "", ""}));

    EXPECT_EQ(form.Client()->size(), QSize(688, 453)) << "the stored layout below the menu bar";
    EXPECT_EQ(form.size(), QSize(688, 453 + form.MenuBar()->height()));
    // The stored place where the screen has room for it; the window is never cut off by the screen's edge.
    const QRect available = form.screen()->availableGeometry();
    if (available.contains(QRect(232, 129, 688, 453))) {
        EXPECT_EQ(form.pos(), QPoint(232, 129));
    }
    EXPECT_TRUE(available.contains(form.frameGeometry())) << Describe(form.frameGeometry());
    EXPECT_EQ(form.font().family(), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(form.font().pixelSize(), 11);
    EXPECT_EQ(form.ListBox1->sizeHintForRow(0), -1) << "an empty list has no rows";
}

// Follows Qt's focus chain from Edit1 and notes the visible widgets that take focus by Tab, until
// there are six. The chain is a ring: with fewer than six such widgets the walk would come round
// to Edit1 again, and the repeated name would fail the comparison.
TEST_F(WindowTest, TabOrderFollowsTheLayout)
{
    std::vector<std::string> order;
    for (QWidget* w = form.Edit1; order.size() < 6; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible())
            order.push_back(w->objectName().toStdString());
    EXPECT_EQ(order, (std::vector<std::string>{"Edit1", "Edit2", "Button1", "ListBox1", "ListBox2", "Memo1"}));
}

TEST_F(WindowTest, ReportKeepsALineADifferenceAndListsKeepTheirSettings)
{
    EXPECT_EQ(form.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    EXPECT_EQ(form.Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    Compare("first.mul", "second.mul");
    EXPECT_EQ(form.Memo1->LineRect(0).height(), form.Memo1->LineRect(1).height()) << "a line a difference";
    EXPECT_EQ(form.Memo1->LineRect(1).top(), form.Memo1->LineRect(0).bottom() + 1);
    EXPECT_GT(form.Memo1->LineRect(0).width(), form.Memo1->viewport()->width()) << "never wrapped";
    EXPECT_TRUE(form.Memo1->horizontalScrollBar()->isVisible());
    form.Memo1->setFocus();
    QTest::keyClick(form.Memo1, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(form.Memo1, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(),
              QStringLiteral("Land: Difference in existance :0x1A\nArt: Difference in SIZE :0x0"));
    for (TListBox* list : {form.ListBox1, form.ListBox2}) {
        // One row a click, the rows between with Shift, to take them across at once.
        EXPECT_EQ(list->selectionMode(), QAbstractItemView::ExtendedSelection);
        EXPECT_TRUE(list->uniformItemSizes());
    }
}

TEST_F(WindowTest, StartCompareListsBothFilesAndWritesTheReport)
{
    Compare("first.mul", "second.mul");
    EXPECT_EQ(errors, std::vector<std::string>{});
    EXPECT_EQ(form.ListBox1->Rows().rowCount(), static_cast<int>(SlotCount));
    EXPECT_EQ(form.ListBox2->Rows().rowCount(), static_cast<int>(SlotCount));
    const auto rows1 = RowsOf(*form.ListBox1);
    const auto rows2 = RowsOf(*form.ListBox2);
    // The rows cover the ways a slot can be listed. Slot 1 has size 77 but position -1, and the
    // position decides: it reads "leer". Slot 2 has a position and size -1, shown as 32 unsigned
    // bits, 0xFFFFFFFF. Slot 0x4000 is the first of the Art group, whose numbers start again at
    // 0x0.
    EXPECT_EQ((std::vector<std::string>{rows1[0], rows1[1], rows1[2], rows1[0x4000], rows2[0x1A], rows2[0x4000]}),
              (std::vector<std::string>{"Land: 0x0(S:0x0)", "Land: 0x1(leer)", "Land: 0x2(S:0xFFFFFFFF)",
                                        "Art: 0x0(S:0x40)", "Land: 0x1A(leer)", "Art: 0x0(S:0x120)"}));
    EXPECT_EQ(Report(),
              (std::vector<std::string>{"Land: Difference in existance :0x1A", "Art: Difference in SIZE :0x0"}));
    EXPECT_EQ(form.StatusBar1->SimpleText(), QStringLiteral("Finished comparing"));
    EXPECT_EQ(form.ListBox1->sizeHintForRow(0), 13);

    // A second run in the same window has to replace the earlier report: a file compared with
    // itself leaves the one closing line and nothing of the two differences.
    Compare("first.mul", "first.mul");
    EXPECT_EQ(Report(), std::vector<std::string>{"NO DIFFERENZES FOUND!"});
}

TEST_F(WindowTest, SelectingARowShowsTheSizeOfTheFirstTable)
{
    Compare("first.mul", "second.mul");
    std::vector<std::string> captions;
    // The clicks give 0x240 = 576, 0, 77 and -1, the sizes FirstFile sets for slots 3, 0, 1 and 2.
    // The caption takes the raw size, so slot 1 shows 77 although its row reads as empty. From row
    // 2, Up goes to row 1 (77) and Down returns to row 2 (-1), so the keyboard must update the
    // caption just as the mouse does.
    for (int row : {3, 0, 1, 2}) {
        ClickRow(*form.ListBox1, row);
        captions.push_back(Caption());
    }
    QTest::keyClick(form.ListBox1, Qt::Key_Up);
    captions.push_back(Caption());
    QTest::keyClick(form.ListBox1, Qt::Key_Down);
    captions.push_back(Caption());
    ClickRow(*form.ListBox2, 0);
    captions.push_back(Caption());
    EXPECT_EQ(captions, (std::vector<std::string>{"576", "0", "77", "-1", "77", "-1", "0"}))
        << "a row selected in the second list selects its slot in the first";
}

// Both lists are empty until a compare has run, so neither the key nor a click near the top, where
// a first row would be, finds anything to select. The caption stays at its starting text and the
// index at -1.
TEST_F(WindowTest, NothingToSelectBeforeTheFirstRun)
{
    form.ListBox1->setFocus();
    QTest::keyClick(form.ListBox1, Qt::Key_Down);
    QTest::mouseClick(form.ListBox1->viewport(), Qt::LeftButton, {}, QPoint(10, 5));
    EXPECT_EQ(Caption(), "Form1");
    EXPECT_EQ(form.ListBox1->ItemIndex(), -1);
}

TEST_F(WindowTest, FailingFirstFileShowsTheErrorAndKeepsTheRest)
{
    Compare("first.mul", "second.mul");
    ClickRow(*form.ListBox1, 3);
    Compare("missing.mul", "second.mul");

    EXPECT_EQ(errors, std::vector<std::string>{"Cannot open file \"" + Full("missing.mul") + "\". " + NotFound()});
    EXPECT_EQ(form.StatusBar1->SimpleText(), QStringLiteral("Loading File 1"));
    EXPECT_EQ(form.ListBox1->Rows().rowCount(), 0);
    EXPECT_EQ(form.ListBox1->ItemIndex(), -1);
    EXPECT_EQ((std::vector<IndexEntry>{form.Table1().begin(), form.Table1().end()}), FirstFile());
    EXPECT_EQ(form.ListBox2->Rows().rowCount(), static_cast<int>(SlotCount));
    EXPECT_EQ(form.Memo1->toPlainText(), QString()) << "no report of other files beside the lists";
    EXPECT_EQ(form.StatusBar1->Summary().toStdString(),
              "The last compare failed: Cannot open file \"" + Full("missing.mul") + "\". " + NotFound());

    QTest::keyClick(form.ListBox1, Qt::Key_Down);
    EXPECT_EQ(Caption(), "576") << "an empty list shows no stale size";

    Compare("second.mul", "first.mul");
    EXPECT_EQ(form.StatusBar1->SimpleText(), QStringLiteral("Finished comparing")) << "the window stays usable";
}

TEST_F(WindowTest, FailingSecondFileLeavesTheFirstListed)
{
    std::filesystem::create_directory(dir / "folder");
    Compare("first.mul", "first.mul");
    Compare("second.mul", "folder");

    EXPECT_EQ(errors, std::vector<std::string>{"Cannot open file \"" + Full("folder") + "\". Is a directory"});
    EXPECT_EQ(form.StatusBar1->SimpleText(), QStringLiteral("Loading File 2"));
    EXPECT_EQ(RowsOf(*form.ListBox1)[0x1A], "Land: 0x1A(leer)");
    EXPECT_EQ((std::vector<IndexEntry>{form.Table1().begin(), form.Table1().end()}), SecondFile());
    EXPECT_EQ(form.ListBox2->Rows().rowCount(), 0);
    EXPECT_EQ((std::vector<IndexEntry>{form.Table2().begin(), form.Table2().end()}), FirstFile());
    EXPECT_EQ(form.Memo1->toPlainText(), QString());
    EXPECT_TRUE(form.StatusBar1->Summary().startsWith(QStringLiteral("The last compare failed: ")));
}

// The menu bar's menus and entries come from the table, each saying its key, in the state the
// session gives; an entry runs its command.
TEST_F(WindowTest, TheMenuBarIsTheTablesWithItsKeysAndRunsItsCommands)
{
    QStringList titles;
    for (QAction* menu : form.MenuBar()->actions())
        titles << menu->text();
    EXPECT_EQ(titles, (QStringList{"&File", "&Edit", "&View", "&Help"}));
    QMenu* file = form.MenuBar()->actions().at(0)->menu();
    emit file->aboutToShow();
    QStringList entries;
    for (QAction* entry : file->actions())
        entries << (entry->isSeparator() ? QStringLiteral("-") : entry->text());
    EXPECT_EQ(entries, (QStringList{"Start &Compare\tF5", "&Open Patch…\tCtrl+O", "-", "&Save Report…\tCtrl+S",
                                    "Save as &Patch…\tCtrl+Shift+S", "Save Second Sid&e As…\tCtrl+Alt+S", "-",
                                    "C&lose\tCtrl+Q"}))
        << "Stop and Apply show only while they can be";
    EXPECT_FALSE(file->actions().at(4)->isEnabled()) << "no patch to save before a compare";
    for (QAction* entry : file->actions())
        EXPECT_TRUE(entry->shortcut().isEmpty()) << "the window's action alone takes the key";

    QMenu* view = form.MenuBar()->actions().at(2)->menu();
    emit view->aboutToShow();
    QAction* differencesOnly = view->actions().at(0);
    EXPECT_TRUE(differencesOnly->isCheckable());
    Compare("first.mul", "second.mul");
    emit view->aboutToShow();
    view->actions().at(0)->trigger();
    EXPECT_TRUE(form.View().DifferencesOnly());
    EXPECT_EQ(form.ListBox1->Rows().rowCount(), 2);
}

TEST_F(WindowTest, GrowsWithTheWindowAndKeepsTheButtonBesideTheFields)
{
    const int bar = form.MenuBar()->height();
    form.resize(688 + 547, 453 + 300 + bar);
    QApplication::processEvents();
    const std::vector<std::pair<std::string, std::string>> geometry = {
        {"Edit1", Describe(form.Edit1->geometry())},       {"Edit2", Describe(form.Edit2->geometry())},
        {"ListBox1", Describe(form.ListBox1->geometry())}, {"ListBox2", Describe(form.ListBox2->geometry())},
        {"Button1", Describe(form.Button1->geometry())},   {"Overview1", Describe(form.Overview1->geometry())},
        {"Memo1", Describe(form.Memo1->geometry())},       {"StatusBar1", Describe(form.StatusBar1->geometry())}};
    EXPECT_EQ(geometry, (std::vector<std::pair<std::string, std::string>>{{"Edit1", "16,16 370x21"},
                                                                          {"Edit2", "401,16 322x21"},
                                                                          {"ListBox1", "16,40 370x685"},
                                                                          {"ListBox2", "401,40 322x685"},
                                                                          {"Button1", "730,16 83x25"},
                                                                          {"Overview1", "730,48 83x677"},
                                                                          {"Memo1", "826,16 402x709"},
                                                                          {"StatusBar1", "0,734 1235x19"}}));
    form.resize(688, 453 + bar);
    QApplication::processEvents();
    EXPECT_EQ(Describe(form.Memo1->geometry()), "480,16 201x409") << "back to the stored layout";
}

TEST_F(WindowTest, SavesTheReportInTheChosenFormAndNeverOverAComparedFile)
{
    Compare("first.mul", "second.mul");
    // The key goes to the list, not to a menu or button, so the shortcut has to work from wherever
    // the focus is inside the window.
    QTest::keyClick(form.ListBox1, Qt::Key_S, Qt::ControlModifier);
    ReportSaveDialog* dialog = form.SaveDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->nameFilters().size(), 3);
    // The name is chosen without an ending and the third filter stands for the CSV form, so the
    // file has to appear as report.csv and not as report.
    dialog->selectNameFilter(dialog->nameFilters()[2]);
    dialog->selectFile(QString::fromStdString((dir / "report").string()));
    dialog->accept();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(std::filesystem::exists(dir / "report")) << "a name without an ending gets the type's";
    std::ifstream csv(dir / "report.csv");
    std::string header;
    std::getline(csv, header);
    EXPECT_EQ(header, "slot,group,number,kind,position1,size1,extra1,position2,size2,extra2");

    // Calls the save directly, past the dialog. The file is read on the next line, so the report
    // must be written in full by the time the call returns.
    form.SaveReportAs(QString::fromStdString((dir / "report.txt").string()), ReportFormat::Text);
    std::ifstream text(dir / "report.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(text), {}),
              "Land: Difference in existance :0x1A\nArt: Difference in SIZE :0x0\n");

    // A compared file is refused in the dialog, before any question of replacing it.
    const auto before = std::filesystem::file_size(dir / "second.mul");
    // The same dialog is opened again. On a compared file accept() must neither close it nor
    // write: the refusal appears in a message box of its own, which is closed before the dialog is
    // rejected.
    dialog->open();
    dialog->selectFile(QString::fromStdString((dir / "second.mul").string()));
    dialog->accept();
    EXPECT_TRUE(dialog->isVisible()) << "the dialog stays open for another name";
    ASSERT_NE(dialog->Refused(), nullptr);
    EXPECT_TRUE(dialog->Refused()->isVisible());
    EXPECT_TRUE(dialog->Refused()->text().contains(QStringLiteral("compared index files")));
    dialog->Refused()->close();
    dialog->reject();
    // The save makes its own check, so a path that doesn't come through the dialog is refused too.
    // That refusal arrives through the exception handler, and a count of one shows that the
    // dialog's refusal and the earlier saves raised no error there.
    form.SaveReportAs(QString::fromStdString((dir / "second.mul").string()), ReportFormat::Text);
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_NE(errors[0].find("is one of the compared index files"), std::string::npos);
    EXPECT_EQ(std::filesystem::file_size(dir / "second.mul"), before);
}

TEST_F(WindowTest, SwapSidesSwapsThePathsAndComparesAgain)
{
    Compare("first.mul", "second.mul");
    form.SelectSlot(0x1A);
    EXPECT_TRUE(form.ActionOf(artidx::Command::Swap)->shortcut().toString().contains(QStringLiteral("X")));
    QTest::keyClick(form.ListBox1, Qt::Key_X, Qt::ControlModifier | Qt::ShiftModifier);
    WaitForCompare();
    EXPECT_EQ(form.Edit1->text().toStdString(), (dir / "second.mul").string());
    EXPECT_EQ(form.StatusBar1->SlotText().toStdString(), "Difference 1 of 2 · Land 0x1A: absent → present");
}

// Each command's action carries the table's keys, and its first key, pressed in a list, runs it;
// Esc only while a compare runs.
TEST_F(WindowTest, EveryKeyOfTheCommandTableRunsItsCommand)
{
    Compare("first.mul", "second.mul");
    for (const CommandInfo& info : Commands()) {
        QAction* action = form.ActionOf(info.command);
        ASSERT_TRUE(form.actions().contains(action));
        QStringList keys;
        for (const Key& key : info.keys)
            keys.push_back(QString::fromStdString(KeyText(key)));
        QStringList shortcuts;
        for (const QKeySequence& keySequence : action->shortcuts())
            shortcuts.push_back(keySequence.toString());
        EXPECT_EQ(shortcuts, keys);
        if (keys.isEmpty())
            continue;
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        form.ListBox1->setFocus();
        const QSignalSpy triggered(action, &QAction::triggered);
        // The keys' text is read and closed, as a user would.
        if (info.command == Command::KeysHelp)
            QTimer::singleShot(0, [] {
                if (QWidget* box = QApplication::activeModalWidget())
                    box->close();
            });
        QTest::keySequence(form.ListBox1, action->shortcuts().front());
        // What shows only while a compare runs or a patch is reviewed takes no key now.
        const bool hidden = info.command == Command::Stop || info.command == Command::TakePatchSlot
                            || info.command == Command::KeepOwnSlot || info.command == Command::ApplyReviewed;
        EXPECT_EQ(triggered.count(), hidden ? 0 : 1) << keys.front().toStdString();
        WaitForCompare();
        if (info.command == Command::Close) {
            QApplication::processEvents();
            EXPECT_FALSE(form.isVisible()) << "Ctrl+Q closes the window";
            form.show();
        }
        // What the command opened goes again, so that the next key reaches the window.
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window != &form && window->isVisible())
                window->close();
        }
    }
}

TEST_F(WindowTest, ContextMenuCopiesTheSlotDetails)
{
    Compare("first.mul", "second.mul");
    form.SelectSlot(0x4000);
    form.ActionOf(artidx::Command::CopyDetails)->setEnabled(true);
    form.ActionOf(artidx::Command::CopyDetails)->trigger();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(),
              "Art 0x0 (slot 16384)\nFile 1: Position 0x100, Size 0x40 (64), Extra 0x0\n"
              "File 2: Position 0x100, Size 0x120 (288), Extra 0x0");
}

TEST_F(WindowTest, ShiftF10OpensTheContextMenuAndTabbingIntoTheReportKeepsTheSelection)
{
    Compare("first.mul", "second.mul");
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.SelectSlot(0x4000);
    form.ListBox1->setFocus();
    QTest::keyClick(form.ListBox1, Qt::Key_F10, Qt::ShiftModifier);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr) << "no context menu";
    menu->close();

    // The report's cursor goes to the selected slot's line, not to the first line's slot.
    form.Memo1->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(form.StatusBar1->SlotText().toStdString().find("Difference 2 of 2"), 0U)
        << form.StatusBar1->SlotText().toStdString();
    EXPECT_EQ(form.Memo1->CurrentLine(), 1);
    QTest::keyClick(form.Memo1, Qt::Key_F10, Qt::ShiftModifier);
    menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr) << "no context menu on the report";
    EXPECT_EQ(menu->actions().front()->iconText(), QStringLiteral("Copy"));
    menu->close();
}

TEST_F(WindowTest, SettingsThatCannotBeSavedAreSaidOnce)
{
    // A plain file stands where a folder is needed, so no settings folder can be made beneath it
    // and every attempt to save must fail.
    WriteFile(dir / "not-a-folder", "x");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString((dir / "not-a-folder" / "config").string()));
    {
        // QSettings takes its path when it is created, so the window is built after setPath. The
        // block ends the window before the path is put back.
        TForm1 other;
        other.Edit1->setText(QString::fromStdString((dir / "first.mul").string()));
        other.Edit2->setText(QString::fromStdString((dir / "second.mul").string()));
        other.Button1Click(other.Button1);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !other.Comparing(); }, 10000));
        EXPECT_TRUE(other.StatusBar1->SimpleText().startsWith(QStringLiteral("The settings could not be saved")))
            << other.StatusBar1->SimpleText().toStdString();
        // The second run fails to save just as the first did, but the ordinary closing text must
        // show again in place of the complaint.
        other.Button1Click(other.Button1);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !other.Comparing(); }, 10000));
        EXPECT_EQ(other.StatusBar1->SimpleText(), QStringLiteral("Finished comparing")) << "said once";
    }
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, qEnvironmentVariable("ARTIDX_TEST_SETTINGS"));
}

TEST_F(WindowTest, ADamagedSettingsFileIsWrittenAnewWithoutAWordOfFailure)
{
    const std::filesystem::path folder = dir / "damaged-settings";
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(folder.string()));
    QString file;
    {
        // Asks Qt where its native settings lie instead of assuming a folder. The probe uses
        // another application name, so the file about to be damaged isn't opened through it.
        const QSettings probe(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("artidx-compare"),
                              QStringLiteral("probe"));
        file = QFileInfo(probe.fileName()).absolutePath() + QStringLiteral("/artidx-compare.conf");
    }
    std::filesystem::create_directories(std::filesystem::path(file.toStdString()).parent_path());
    // The length is given because the text contains a null byte, at which a string built from the
    // bare literal would end.
    WriteFile(file.toStdString(), std::string("[General\n\x01\xff=\"\n[[[\0garbage", 24));
    {
        TForm1 other;
        other.Edit1->setText(QString::fromStdString((dir / "first.mul").string()));
        other.Edit2->setText(QString::fromStdString((dir / "second.mul").string()));
        other.Button1Click(other.Button1);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !other.Comparing(); }, 10000));
        EXPECT_EQ(other.StatusBar1->SimpleText(), QStringLiteral("Finished comparing"));
    }
    {
        // Read after the window is gone, from the file itself. A clean status means the damaged
        // content was replaced and not merely added to, and the keys show that the new content was
        // really saved.
        QSettings saved(file, QSettings::IniFormat);
        EXPECT_EQ(saved.status(), QSettings::NoError);
        EXPECT_FALSE(saved.allKeys().isEmpty()) << "the paths were remembered";
    }
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, qEnvironmentVariable("ARTIDX_TEST_SETTINGS"));
}

TEST_F(WindowTest, SpeaksGermanWhereTheSystemDoesAndKeepsTheReportsOwnWords)
{
    {
        const Translations german(QLocale(QLocale::German, QLocale::Germany));
        ASSERT_TRUE(german.Ours());
        TForm1 other;
        EXPECT_EQ(other.ActionOf(artidx::Command::DifferencesOnly)->iconText(),
                  QStringLiteral("Nur Unterschiede zeigen"));
        EXPECT_EQ(other.ActionOf(artidx::Command::Stop)->iconText(), QStringLiteral("Vergleich anhalten"));
        EXPECT_EQ(other.Button1->text(), QStringLiteral("Start Compare"));
        other.Edit1->setText(QString::fromStdString((dir / "first.mul").string()));
        other.Edit2->setText(QString::fromStdString((dir / "second.mul").string()));
        other.Button1Click(other.Button1);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !other.Comparing(); }, 10000));
        EXPECT_EQ(other.StatusBar1->SimpleText(), QStringLiteral("Finished comparing"));
        EXPECT_TRUE(other.Memo1->toPlainText().startsWith(QStringLiteral("Land: Difference in existance :0x1A")));
        other.SelectSlot(0x1A);
        EXPECT_TRUE(other.StatusBar1->SlotText().startsWith(QStringLiteral("Unterschied 1 von 2 · ")))
            << other.StatusBar1->SlotText().toStdString();
        // A failure is said in German as a whole, not only in the system's reason.
        other.Edit2->setText(QString::fromStdString((dir / "missing.mul").string()));
        other.Button1Click(other.Button1);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !other.Comparing(); }, 10000));
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors.back().rfind("Die Datei \u201e", 0), 0U) << errors.back();
        errors.clear();
    }
    TForm1 after;
    EXPECT_EQ(after.ActionOf(artidx::Command::DifferencesOnly)->iconText(), QStringLiteral("Show Differences Only"))
        << "English again";
    EXPECT_FALSE(Translations(QLocale(QLocale::C)).Ours());
}

// Points the window's settings at a folder of the test's for as long as it lives.
class SettingsIn {
public:
    // Uses the layout Qt gives native user settings on Unix: the folder, then the organisation,
    // then the application name with .conf. The parent folder is made but not the file, so a test
    // can put a link or a pipe in its place before a window looks for it.
    explicit SettingsIn(const std::filesystem::path& folder)
        : file_(folder / "artidx-compare" / "artidx-compare.conf")
    {
        std::filesystem::create_directories(file_.parent_path());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(folder.string()));
    }
    // Windows declared after this object are destroyed before it, so they see the test's folder to
    // their end.
    ~SettingsIn()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, qEnvironmentVariable("ARTIDX_TEST_SETTINGS"));
    }
    // A copy would put the path back when it went, while the first object still relied on it.
    SettingsIn(const SettingsIn&) = delete;
    SettingsIn& operator=(const SettingsIn&) = delete;
    const std::filesystem::path& File() const { return file_; }

private:
    std::filesystem::path file_;
};

TEST_F(WindowTest, ASettingsFileThatLinksToAnIndexIsReplacedNeverWrittenThrough)
{
    const SettingsIn settings(dir / "config");
    // The settings name leads straight to an index that is also being compared. A plain write to
    // that name would follow the link and overwrite the index.
    std::filesystem::create_symlink(dir / "first.mul", settings.File());
    const auto before = std::filesystem::file_size(dir / "first.mul");
    {
        TForm1 other;
        other.OpenAtStart({});
        other.Edit1->setText(QString::fromStdString((dir / "first.mul").string()));
        other.Edit2->setText(QString::fromStdString((dir / "second.mul").string()));
        other.Button1Click(other.Button1);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !other.Comparing(); }, 10000));
        other.close();
    }
    EXPECT_EQ(std::filesystem::file_size(dir / "first.mul"), before) << "the index is never written";
    // The link itself must be gone, with a plain file holding the settings in its place. The
    // unchanged size above shows that its target was left as it was.
    EXPECT_FALSE(std::filesystem::is_symlink(settings.File()));
    const QSettings saved(QString::fromStdString(settings.File().string()), QSettings::IniFormat);
    // The path is remembered in absolute form, so it doesn't depend on the folder the program is
    // started from next time.
    EXPECT_EQ(saved.value(QStringLiteral("paths/first")).toString().toStdString(), Full("first.mul"));
}

TEST_F(WindowTest, ASettingsFileThatIsNoPlainFileIsLeftAloneAndSaidOnce)
{
    const SettingsIn settings(dir / "config");
    // Asserted, because without the pipe the window would simply find no settings file and the
    // checks below would be about something else.
    ASSERT_EQ(mkfifo(settings.File().c_str(), 0600), 0);
    TForm1 other;  // a read of the pipe would wait here for a writer that never comes
    other.OpenAtStart({});
    EXPECT_TRUE(other.StatusBar1->SimpleText().startsWith(QStringLiteral("The settings file")))
        << other.StatusBar1->SimpleText().toStdString();
    // Nothing was read, so the field keeps the path it has in a new window.
    EXPECT_EQ(other.Edit1->text(), QStringLiteral(R"(c:\Program Files\Velmaran 2D\ArtIdx.Mul)"));
    other.Edit1->setText(QString::fromStdString((dir / "first.mul").string()));
    other.Edit2->setText(QString::fromStdString((dir / "second.mul").string()));
    other.Button1Click(other.Button1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !other.Comparing(); }, 10000));
    // The complaint was already shown at the start, so the first compare ends with the ordinary
    // text.
    EXPECT_EQ(other.StatusBar1->SimpleText(), QStringLiteral("Finished comparing")) << "said once";
    other.close();
    // A link is replaced by a plain file, but a pipe must still be there after the compare and the
    // close.
    EXPECT_TRUE(std::filesystem::is_fifo(settings.File()));
}

TEST_F(WindowTest, AStoredPlaceThatDoesNotRestoreGivesTheStoredLayout)
{
    const SettingsIn settings(dir / "config");
    QByteArray whole;
    {
        TForm1 other;
        other.resize(900, 600);
        whole = other.saveGeometry();
    }
    {
        QSettings stored(QString::fromStdString(settings.File().string()), QSettings::IniFormat);
        stored.setValue(QStringLiteral("window/geometry"), whole.left(whole.size() / 2));
    }
    TForm1 other;
    other.RestorePlace();
    EXPECT_EQ(other.size(), QSize(688, 453 + other.MenuBar()->sizeHint().height())) << "the stored layout and the bar";
}

}  // namespace
}  // namespace artidx::test
