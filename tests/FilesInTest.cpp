// Getting files into the window, and keeping its compare current.
#include "WindowFixture.h"
#include "artidx/Version.h"

#include <QAction>
#include <QCompleter>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QMimeData>
#include <QProcess>
#include <QScrollBar>
#include <QSettings>
#include <QUrl>
#include <QWindow>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace artidx::test {
namespace {

QString Text(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

// The settings are emptied before and after each test, because a finished compare stores its paths
// there and a closed window its place. Without that, one test's files would fill the fields of the
// next test's window, and the defaults expected below would not show.
class FilesInTest : public WindowTest {
protected:
    FilesInTest() { Settings().clear(); }
    ~FilesInTest() override { Settings().clear(); }

    // Each call opens a new object on the same per-user store, so a clear through one temporary is
    // written out when that temporary is destroyed. QSettings cannot be copied; the return works
    // because the object is built directly in the caller. The two names must match those the
    // window uses, or the clears reach nothing.
    static QSettings Settings()
    {
        return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("artidx-compare"),
                         QStringLiteral("artidx-compare"));
    }
    QString Status() const { return form.StatusBar1->SimpleText(); }
    // Reads only the status text, which stays until something replaces it. A test that compares
    // more than once has to empty the status first, or the message of the earlier compare would
    // pass for the later one.
    bool Compared() const { return Status() == QStringLiteral("Finished comparing"); }

    // Plays a drag and drop without a mouse. The assertion on the enter leaves only this function
    // when it fails, not the test that called it.
    void Drop(QWidget* target, const std::vector<std::filesystem::path>& files)
    {
        // Lives on the stack, which is enough: both events only point to it, and sendEvent returns
        // after they have been handled.
        QMimeData data;
        QList<QUrl> urls;
        for (const auto& file : files)
            urls.push_back(QUrl::fromLocalFile(Text(file)));
        data.setUrls(urls);
        const QPoint at = target->rect().center();
        // The enter has to come before the drop, since Qt passes a drop on to the widget that
        // accepted the enter.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        ASSERT_TRUE(enter.isAccepted()) << target->objectName().toStdString();
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        EXPECT_TRUE(drop.isAccepted());
    }

    // Types the path of first.mul, beside first.mul.bak, into the first field until the
    // completion list shows both, as it does for a person; returns the list.
    QAbstractItemView* OpenCompletion()
    {
        // The second file shares the whole name of the first as its beginning, so the completion
        // still has two names to offer once first.mul is typed in full.
        WriteIndex(dir / "first.mul.bak", FirstFile());
        form.Edit1->clear();
        form.activateWindow();
        // EXPECT and not ASSERT, because a function that returns a value cannot use the fatal
        // form. The callers therefore assert for themselves that the list is visible before they
        // use it.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        form.Edit1->setFocus();
        QAbstractItemView* popup = form.Edit1->completer()->popup();
        TypeSlowly(form.Edit1, Text(dir / "first.mul"));
        EXPECT_TRUE(QTest::qWaitFor([popup] { return popup->isVisible(); }, 5000));
        return popup;
    }

    // Starts comparing the first file with the pipe and lets the window run for a while.
    void CompareWithPipe(int milliseconds)
    {
        // The pipe must exist already; the tests make it with mkfifo. As long as no writer opens
        // it the read cannot finish, so the compare is normally still running on return. Nothing
        // is checked here, so each caller tests what it needs.
        form.Edit1->setText(Text(dir / "first.mul"));
        form.Edit2->setText(Text(dir / "pipe"));
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        QTest::qWait(milliseconds);
    }

    // As a person types: the completion's folders are read in the background meanwhile.
    static void TypeSlowly(QWidget* field, const QString& text)
    {
        // The long pause after a slash gives the file system model time to read the folder just
        // named before its entries are asked for. "/tmp/x/first.mul" has three slashes and
        // thirteen other characters, so it takes about 3 * 200 + 13 * 5 = 665 ms.
        for (const QChar c : text) {
            QTest::keyClicks(field, QString(c));
            QTest::qWait(c == QLatin1Char('/') ? 200 : 5);
        }
    }

    // The window program is looked for beside the test program, so both have to be built into one
    // folder. The macro is a string literal that the compiler joins to the slash.
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/" ARTIDX_COMPARE);
};

TEST_F(FilesInTest, TwoFilesOnTheCommandLineAreComparedOnceTheWindowShows)
{
    form.OpenAtStart({Text(dir / "first.mul"), Text(dir / "second.mul")});
    EXPECT_EQ(form.Memo1->toPlainText(), QString()) << "not before the window's events run";
    // OpenAtStart leaves the compare to the event loop, so the loop has to turn once before there
    // is a compare to wait for.
    QApplication::processEvents();
    WaitForCompare();
    EXPECT_EQ(Report(),
              (std::vector<std::string>{"Land: Difference in existance :0x1A", "Art: Difference in SIZE :0x0"}));
}

TEST_F(FilesInTest, OneFileOnTheCommandLineFillsTheFirstFieldOnly)
{
    form.OpenAtStart({Text(dir / "first.mul")});
    QApplication::processEvents();
    EXPECT_EQ(form.Edit1->text(), Text(dir / "first.mul"));
    // The second field keeps the path a new window starts with; no rows in the list means that no
    // compare ran.
    EXPECT_EQ(form.Edit2->text(), QStringLiteral(R"(c:\_armor\artidx.mul)"));
    EXPECT_EQ(form.ListBox1->Rows().rowCount(), 0);
}

TEST_F(FilesInTest, WindowProgramAnswersHelpVersionAndBadOptionsWithoutAWindow)
{
    // One run of the program: its arguments, its exit status, and the first line expected on each
    // output stream. An empty string means that the stream must stay silent or begin with an empty
    // line.
    struct Case {
        QStringList args;
        int status;
        QString out;
        QString err;
    };
    const std::vector<Case> cases = {
        {{"--help"}, 0, "Usage: artidx-compare [OPTION]... [FILE1 [FILE2]]", ""},
        {{"-h"}, 0, "Usage: artidx-compare [OPTION]... [FILE1 [FILE2]]", ""},
        {{"--version"}, 0, "artidx-compare " ARTIDX_VERSION, ""},
        {{"--bogus"}, 2, "", "artidx-compare: unrecognized option '--bogus'"},
        {{"-x"}, 2, "", "artidx-compare: invalid option -- 'x'"},
        {{"-platform", "offscreen", "--version"}, 0, "artidx-compare " ARTIDX_VERSION, ""},
        {{"a", "--data1"}, 2, "", "artidx-compare: option '--data1' requires an argument"},
        {{"--data3=x"}, 2, "", "artidx-compare: unrecognized option '--data3=x'"},
    };
    for (const Case& c : cases) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // With no display and a platform plugin that does not exist, creating the GUI application
        // would abort the program. The expected answers can therefore only come if the arguments
        // are handled before that. The case with -platform shows that Qt's own option and its
        // value are passed over on the way to --version.
        environment.remove(QStringLiteral("DISPLAY"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("none-such"));
        process.setProcessEnvironment(environment);
        process.start(program, c.args);
        // Also false when the program could not be started at all. The exit code and the output
        // are only meaningful once it has ended.
        ASSERT_TRUE(process.waitForFinished(10000));
        EXPECT_EQ(process.exitCode(), c.status) << c.args.join(' ').toStdString();
        // Only the first line is compared, so the rest of the help text can change without
        // touching this test.
        EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()).section('\n', 0, 0), c.out);
        EXPECT_EQ(QString::fromUtf8(process.readAllStandardError()).section('\n', 0, 0), c.err);
    }
}

TEST_F(FilesInTest, PathsOfTheLastGoodCompareFillTheFieldsAtTheNextStart)
{
    {
        // Runs before any compare, while the settings are still empty, so the window shows its
        // built-in path.
        TForm1 fresh;
        fresh.OpenAtStart({});
        EXPECT_EQ(fresh.Edit1->text(), QStringLiteral(R"(c:\Program Files\Velmaran 2D\ArtIdx.Mul)"));
    }
    Compare("first.mul", "second.mul");
    // The failing compare comes second on purpose: if it were stored as well, the next window
    // would show missing.mul in its second field.
    Compare("first.mul", "missing.mul");
    TForm1 next;
    next.OpenAtStart({});
    EXPECT_EQ(next.Edit1->text(), Text(dir / "first.mul"));
    EXPECT_EQ(next.Edit2->text(), Text(dir / "second.mul")) << "a failed compare is not remembered";
    TForm1 given;
    given.OpenAtStart({Text(dir / "second.mul")});
    EXPECT_EQ(given.Edit1->text(), Text(dir / "second.mul")) << "a file given outranks the remembered one";
    EXPECT_EQ(given.Edit2->text(), QStringLiteral(R"(c:\_armor\artidx.mul)")) << "one file fills the first field only";
}

TEST_F(FilesInTest, TheWindowComesBackAtItsSizeAndPlaceAndOnTheScreen)
{
    form.resize(700, 480);
    form.move(20, 10);
    // Closing is what stores the size and place, so it must come before the next window calls
    // RestorePlace.
    form.close();
    {
        TForm1 next;
        next.RestorePlace();
        EXPECT_EQ(next.size(), QSize(700, 480));
        // A window manager may shift the window by its frame. The sum of both offsets may reach
        // 15: a window found at (26, 15) is off by 6 + 5 = 11 and passes.
        EXPECT_LT((next.pos() - QPoint(20, 10)).manhattanLength(), 16) << "the place, give or take the frame";
        // Stores a place far outside any usual screen, for the third window to restore. The close
        // has to follow the move, or the earlier place would remain stored.
        next.move(-5000, -5000);
        next.close();
    }
    TForm1 offScreen;
    offScreen.RestorePlace();
    // Part of the window on the screen is enough here; it need not fit completely.
    EXPECT_TRUE(offScreen.screen()->availableGeometry().intersects(offScreen.geometry()))
        << "a place off every screen is moved back on";
}

TEST_F(FilesInTest, PathsAreRememberedAsTheAbsolutePathsCompared)
{
    const QString before = QDir::currentPath();
    // The current folder belongs to the whole process, so it is put back below, after the compare
    // has resolved the relative names.
    QDir::setCurrent(Text(dir.path()));
    form.Edit1->setText(QStringLiteral("first.mul"));
    form.Edit2->setText(QStringLiteral("./second.mul"));
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    WaitForCompare();
    // Restored before the next window is made: relative names in the settings would now point to
    // another folder, so only absolute paths can match.
    QDir::setCurrent(before);
    TForm1 next;
    next.OpenAtStart({});
    EXPECT_EQ(next.Edit1->text().toStdString(), Full("first.mul"));
    EXPECT_EQ(next.Edit2->text().toStdString(), Full("second.mul"));
}

TEST_F(FilesInTest, PastedFormsOpenTheFileAndErrorsNameTheFullPath)
{
    // A path in double quotes in one field and a file URL in the other; both must lead to the
    // plain path before the file is opened.
    form.Edit1->setText("\"" + Text(dir / "first.mul") + "\"");
    form.Edit2->setText(QUrl::fromLocalFile(Text(dir / "second.mul")).toString());
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    WaitForCompare();
    EXPECT_TRUE(Compared()) << errors.size();
    form.Edit2->setText("\"" + Text(dir / "gone.mul") + "\"");
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    WaitForCompare();
    // Comparing the whole list shows two things: the first compare raised no error, and the second
    // raised exactly one, whose path is complete and has lost the quotes typed around it.
    EXPECT_EQ(errors, std::vector<std::string>{"Cannot open file \"" + Full("gone.mul") + "\". " + NotFound()});
}

TEST_F(FilesInTest, FieldsCompletePathsAndBrowseFromTheirFolder)
{
    for (QLineEdit* field : {form.Edit1, form.Edit2}) {
        ASSERT_NE(field->completer(), nullptr);
        EXPECT_NE(qobject_cast<QFileSystemModel*>(field->completer()->model()), nullptr);
        ASSERT_EQ(field->actions().size(), 1);
    }
    EXPECT_EQ(form.Edit1->geometry(), QRect(16, 16, 185, 21)) << "the layout stays as it is";

    form.Edit2->setText(Text(dir / "second.mul"));
    form.Edit2->setFocus();
    // F4 opens the dialog for the field that has the focus, and it stays open beside the test
    // instead of blocking it, so it can be examined on the next lines.
    QTest::keyClick(form.Edit2, Qt::Key_F4);
    QFileDialog* dialog = form.Edit2->BrowseDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    // Both sides are made canonical because the temporary folder may be reached through a symbolic
    // link, which would give two spellings of one folder.
    EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir(Text(dir.path())).canonicalPath());
    // Emitting the signal stands in for a choice made by hand. The reject afterwards closes the
    // dialog, and the text checked next shows that it does not undo the choice.
    emit dialog->fileSelected(Text(dir / "first.mul"));
    dialog->reject();
    EXPECT_EQ(form.Edit2->text(), Text(dir / "first.mul"));
    EXPECT_EQ(form.Edit1->text(), QStringLiteral(R"(c:\Program Files\Velmaran 2D\ArtIdx.Mul)"));
}

TEST_F(FilesInTest, AClickBesideTheCompletionListLandsWhereItWasAimed)
{
    // Set before the list opens, so that both fields name readable files when the click on the
    // button starts the compare.
    form.Edit2->setText(Text(dir / "second.mul"));
    QAbstractItemView* popup = OpenCompletion();
    ASSERT_TRUE(popup->isVisible()) << "the folder is read in the background";
    // The open list has the mouse: the press reaches it first, wherever it was aimed.
    const QPoint aimed = form.Button1->mapToGlobal(form.Button1->rect().center());
    // The aimed point is converted to the list's own coordinates, where it lies outside the list.
    // The window has to close the list and also pass the press on to the button below, or the user
    // would need a second click.
    QTest::mousePress(popup, Qt::LeftButton, {}, popup->mapFromGlobal(aimed));
    EXPECT_FALSE(popup->isVisible());
    // The release reaches the closed list's window on a desktop, never the button.
    WaitForCompare();
    EXPECT_TRUE(Compared()) << "the first click on the button started the compare";
    EXPECT_EQ(errors, std::vector<std::string>{});
}

TEST_F(FilesInTest, TypingAfterAClickBesideTheCompletionListGoesToTheFieldClicked)
{
    QAbstractItemView* popup = OpenCompletion();
    ASSERT_TRUE(popup->isVisible());
    const QString first = form.Edit1->text();
    // The open list has the mouse: the press reaches it first, wherever it was aimed.
    const QPoint aimed = form.Edit2->mapToGlobal(form.Edit2->rect().center());
    QTest::mousePress(popup, Qt::LeftButton, {}, popup->mapFromGlobal(aimed));
    QTest::mouseRelease(form.Edit2, Qt::LeftButton, {}, form.Edit2->rect().center());
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), form.Edit2);
    form.Edit2->clear();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x"));
    // The second field's completer has answered what was typed, and what it posted has run.
    EXPECT_EQ(form.Edit2->completer()->completionPrefix(), QStringLiteral("x"));
    QApplication::processEvents();
    EXPECT_FALSE(popup->isVisible()) << "the list never opens again for a field without the focus";
    EXPECT_EQ(form.Edit1->text(), first) << "the first path is kept";
    EXPECT_EQ(form.Edit2->text(), QStringLiteral("x"));
}

TEST_F(FilesInTest, ACompletionListNeverOpensForAFieldThatLostTheFocus)
{
    WriteIndex(dir / "first.mul.bak", FirstFile());
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.Edit1->clear();
    form.Edit1->setFocus();
    // A path typed fast, as a paste gives it, and a click on the second field at once: the
    // folder's names arrive after the click.
    auto* names = qobject_cast<QFileSystemModel*>(form.Edit1->completer()->model());
    ASSERT_NE(names, nullptr);
    QTest::keyClicks(form.Edit1, Text(dir / "first.mul"));
    QTest::mouseClick(form.Edit2, Qt::LeftButton);
    const QModelIndex folder = names->index(Text(dir.path()));
    EXPECT_TRUE(QTest::qWaitFor([names, &folder] { return names->rowCount(folder) >= 3; }, 5000))
        << "the folder's names never arrived";
    QApplication::processEvents();
    EXPECT_FALSE(form.Edit1->completer()->popup()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), form.Edit2);
}

TEST_F(FilesInTest, EnterOnACompletionOnlyTakesIt)
{
    QAbstractItemView* popup = OpenCompletion();
    ASSERT_TRUE(popup->isVisible());
    // The first Down selects first.mul and the second first.mul.bak, a name that differs from the
    // typed one, so the text afterwards proves that the completion was taken.
    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Return);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(form.Edit1->text(), Text(dir / "first.mul.bak"));
    EXPECT_FALSE(form.Comparing());
    EXPECT_EQ(Status(), QString()) << "no compare started";
    QTest::keyClick(form.Edit1, Qt::Key_Return);
    // Either sign will do, since a short compare may already be over and have left its message.
    EXPECT_TRUE(form.Comparing() || !Status().isEmpty()) << "a second Enter compares";
    WaitForCompare();
}

// The list open on the name the field holds already, or on names none of which is chosen:
// Enter is the field's, and a file named in full is compared at once.
TEST_F(FilesInTest, EnterWithTheCompletionListOpenComparesAFileNamedInFull)
{
    // OpenCompletion fills only the first field, so the second needs a readable file for the
    // compare to finish.
    form.Edit2->setText(Text(dir / "second.mul"));
    QAbstractItemView* popup = OpenCompletion();
    ASSERT_TRUE(popup->isVisible());
    // No arrow key comes first, so no row has been chosen and Enter has nothing to take from the
    // list.
    QTest::keyClick(popup, Qt::Key_Return);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(form.Edit1->text(), Text(dir / "first.mul"));
    WaitForCompare();
    EXPECT_TRUE(Compared()) << "one Enter compared";
}

TEST_F(FilesInTest, DroppingOneFileSetsTheSideItFallsOn)
{
    // The files are dropped crosswise, first.mul on the second side and second.mul on the first,
    // so the result can only follow from the place of the drop. The list's drop goes to its
    // viewport, the widget that receives mouse and drag events in a scrolling view.
    Drop(form.Edit2, {dir / "first.mul"});
    Drop(form.ListBox1->viewport(), {dir / "second.mul"});
    EXPECT_EQ(form.Edit1->text(), Text(dir / "second.mul"));
    EXPECT_EQ(form.Edit2->text(), Text(dir / "first.mul"));
    EXPECT_EQ(form.ListBox1->Rows().rowCount(), 0) << "one file alone starts no compare";
}

TEST_F(FilesInTest, DroppingTwoFilesAnywhereSetsBothAndCompares)
{
    // The order of the files decides here, not the place: even on the second field, the first file
    // dropped goes to the first field. The element type is written out because the pointers differ
    // in type and none could be deduced.
    for (QWidget* target : std::initializer_list<QWidget*>{&form, form.Edit2, form.ListBox1->viewport()}) {
        Drop(target, {dir / "second.mul", dir / "first.mul"});
        EXPECT_EQ(form.Edit1->text(), Text(dir / "second.mul"));
        EXPECT_EQ(form.Edit2->text(), Text(dir / "first.mul"));
        WaitForCompare();
        EXPECT_TRUE(Compared());
        // Emptied so that the next round cannot pass on the message of this one.
        form.StatusBar1->SetSimpleText("");
    }
}

TEST_F(FilesInTest, EnterSpaceAndF5StartTheCompare)
{
    form.Edit1->setText(Text(dir / "first.mul"));
    form.Edit2->setText(Text(dir / "second.mul"));
    // Key_Return is the main key and Key_Enter the one on the number pad; Qt reports them as
    // different keys. F5 is pressed on a list to show that it needs neither a field nor the
    // button.
    const std::vector<std::tuple<QWidget*, Qt::Key>> presses = {{form.Edit1, Qt::Key_Return},
                                                                {form.Edit2, Qt::Key_Enter},
                                                                {form.Button1, Qt::Key_Return},
                                                                {form.Button1, Qt::Key_Space},
                                                                {form.ListBox1, Qt::Key_F5}};
    for (const auto& [widget, key] : presses) {
        form.StatusBar1->SetSimpleText("");
        widget->setFocus();
        QTest::keyClick(widget, key);
        WaitForCompare();
        EXPECT_TRUE(Compared()) << widget->objectName().toStdString() << " " << key;
    }
}

TEST_F(FilesInTest, AFileReplacedOnDiskIsComparedAgainKeepingThePlace)
{
    Compare("first.mul", "second.mul");
    QApplication::processEvents();
    // Selects the first art slot and scrolls to 16 rows above it, 0x4000 - 0x3FF0 = 0x10, so that
    // a reset of either the selection or the scroll position is noticed.
    form.SelectSlot(0x4000);
    form.ListBox1->verticalScrollBar()->setValue(0x3FF0);

    auto changed = SecondFile();
    // Slot 0x4001 is art item 0x4001 - 0x4000 = 1, which gives the row "Art: 0x1(S:0x77)" below.
    // The files already differed in two slots, one in existence and one in size, so the new size
    // makes three.
    changed[0x4001].Size = 0x77;
    WriteIndex(dir / "new.mul", changed);
    // The rename puts a complete new file under the watched name in one step, as many editors do
    // when saving. A watch tied to the old file alone would lose sight of the name here.
    std::filesystem::rename(dir / "new.mul", dir / "second.mul");
    EXPECT_TRUE(QTest::qWaitFor([&] { return Status().contains(QStringLiteral("changed on disk")); }, 5000));
    EXPECT_EQ(Status(), QStringLiteral("The second file changed on disk and was compared again"));
    EXPECT_EQ(RowsOf(*form.ListBox2)[0x4001], "Art: 0x1(S:0x77)");
    EXPECT_EQ(form.StatusBar1->Summary(), QStringLiteral("3 slots differ: 1 in existence, 2 in size"));
    EXPECT_EQ(form.ListBox1->ItemIndex(), 0x4000);
    // Only the first list was scrolled, so this also shows that the second follows it.
    EXPECT_EQ(form.ListBox2->verticalScrollBar()->value(), 0x3FF0);

    // A file that disappears is reported but not compared: the rows and the summary stay those of
    // the last compare that could read both files.
    std::filesystem::remove(dir / "second.mul");
    EXPECT_TRUE(QTest::qWaitFor([&] { return Status().contains(QStringLiteral("gone")); }, 5000));
    EXPECT_EQ(Status(), QStringLiteral("The second file is gone from disk; the result shown is of the last compare"));
    EXPECT_EQ(form.ListBox2->Rows().rowCount(), static_cast<int>(SlotCount));
    EXPECT_EQ(form.StatusBar1->Summary(), QStringLiteral("3 slots differ: 1 in existence, 2 in size"));
}

TEST_F(FilesInTest, AChangeIsComparedAgainOnlyWhileTheFieldsNameTheWatchedFiles)
{
    Compare("first.mul", "second.mul");
    // Only the text is changed; other.mul is never created, and no compare is started for it.
    form.Edit2->setText(Text(dir / "other.mul"));
    auto changed = SecondFile();
    changed[5].Size = 0x55;
    WriteIndex(dir / "second.mul", changed);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Status().contains(QStringLiteral("out of date")); }, 5000));
    EXPECT_EQ(Status(), QStringLiteral("The second file changed on disk, but the fields name other files now; the "
                                       "result shown is out of date"));
    // The file now holds 0x55 in slot 5, while the row still shows the size read before the edit.
    EXPECT_EQ(RowsOf(*form.ListBox2)[5], "Land: 0x5(S:0x40)") << "nothing was compared";
    EXPECT_FALSE(form.Comparing());
}

TEST_F(FilesInTest, AFileMovedAwayAndBackIsWatchedAgain)
{
    Compare("first.mul", "second.mul");
    std::filesystem::rename(dir / "second.mul", dir / "away.mul");
    // The disappearance has to be noticed before the file moves back; otherwise the two renames
    // could pass as a single change, and the return of a missing file would not be tested.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Status().contains(QStringLiteral("gone")); }, 5000));
    std::filesystem::rename(dir / "away.mul", dir / "second.mul");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Status().contains(QStringLiteral("gone")); }, 5000));

    auto changed = SecondFile();
    changed[6].Size = 0x66;
    WriteIndex(dir / "second.mul", changed);
    // Waits for the row and not for the status, since the row can only come from reading the
    // edited file.
    EXPECT_TRUE(QTest::qWaitFor([&] { return RowsOf(*form.ListBox2)[6] == "Land: 0x6(S:0x66)"; }, 5000))
        << "an edit after the move back is compared";
}

TEST_F(FilesInTest, RapidWritesEndShowingTheFilesAsTheyAreOnDisk)
{
    Compare("first.mul", "second.mul");
    auto changed = SecondFile();
    // Pauses of 320 ms come after writes 7, 14, 21, 28 and 35, the other writes follow each other
    // after 15 ms, and the whole loop takes about 5 * 320 + 35 * 15 = 2125 ms. Some writes
    // therefore fall into a running compare, and the last one into a quick series.
    for (int i = 1; i <= 40; ++i) {
        changed[7].Size = i;
        // The file is emptied and rewritten in place, so a compare that starts at the wrong moment
        // may read only part of it. That is acceptable as long as a later compare replaces the
        // result.
        WriteIndex(dir / "second.mul", changed);
        QTest::qWait(i % 7 == 0 ? 320 : 15);  // now and then long enough for a compare to start
    }
    // The last write leaves 40, which is 0x28. Asking for no running compare as well makes sure
    // the row is the final state and not one just being replaced.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !form.Comparing() && RowsOf(*form.ListBox2)[7] == "Land: 0x7(S:0x28)"; }, 5000))
        << RowsOf(*form.ListBox2)[7];
}

TEST_F(FilesInTest, EscStopsACompareThatWaitsForAPipe)
{
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    CompareWithPipe(300);
    ASSERT_TRUE(form.Comparing());
    form.ListBox1->setFocus();
    QTest::keyClick(form.ListBox1, Qt::Key_Escape);
    // No writer ever opens the pipe in this test, so the compare can only end because of the Esc
    // key.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form.Comparing(); }, 1000)) << "the stop was not heard";
    EXPECT_EQ(form.StatusBar1->SimpleText(), QStringLiteral("Compare stopped"));
    // The window's state alone would not show a reading thread left waiting on the pipe, so the
    // threads are waited for too.
    EXPECT_TRUE(form.Session().Runner().WaitForThreads(std::chrono::milliseconds(100)));
}

TEST_F(FilesInTest, APipeIsReadOnceItsWriterComesAndTheWindowAnswersMeanwhile)
{
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    CompareWithPipe(300);
    EXPECT_TRUE(form.Comparing()) << "the read waits for the pipe's writer";
    QTest::keyClicks(form.Edit1, QStringLiteral("x"));
    EXPECT_TRUE(form.Edit1->text().endsWith(QLatin1Char('x'))) << "the window takes input meanwhile";
    form.Edit1->setText(Text(dir / "first.mul"));

    const int writer = ::open((dir / "pipe").c_str(), O_WRONLY);
    ASSERT_GE(writer, 0);
    const std::string record = EncodeRecords(std::vector<IndexEntry>{{1, 2, 3}});
    EXPECT_EQ(::write(writer, record.data(), record.size()), 12);
    ::close(writer);
    WaitForCompare();
    EXPECT_EQ(form.Table2()[0], (IndexEntry{1, 2, 3}));
    EXPECT_TRUE(
        form.StatusBar1->Summary().endsWith(QStringLiteral("File 2 has 1 of 32767 records; the rest read as empty")));
    EXPECT_EQ(Status(), QStringLiteral("The second file is not a plain file, so its changes on disk are not followed"));
}

TEST_F(FilesInTest, AnotherCompareOrClosingLeavesAWaitingPipeBehind)
{
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    CompareWithPipe(100);
    // Starts while the first compare still waits on the pipe, and the report must be that of this
    // pair alone.
    Compare("first.mul", "second.mul");
    EXPECT_EQ(Report(),
              (std::vector<std::string>{"Land: Difference in existance :0x1A", "Art: Difference in SIZE :0x0"}));

    CompareWithPipe(100);
    // Goes through the window system's object and not the widget, so the window receives the close
    // request as it would from outside.
    form.windowHandle()->close();  // as the title bar's close button asks
    EXPECT_FALSE(form.isVisible()) << "closing does not wait for the pipe";

    // The reads left behind end once a writer comes, and change nothing. A read that has not
    // opened the pipe yet, or has given up already, leaves no reader: then no writer can open it.
    int writer = -1;
    for (int attempt = 0; attempt < 100 && writer < 0; ++attempt) {
        // Without O_NONBLOCK this open would hang when no read is waiting any more; with it the
        // call fails with ENXIO. The loop tries up to 100 times with 10 ms between, about one
        // second, and any other error ends the test.
        writer = ::open((dir / "pipe").c_str(), O_WRONLY | O_NONBLOCK);
        if (writer < 0) {
            ASSERT_EQ(errno, ENXIO);
            QTest::qWait(10);
        }
    }
    if (writer >= 0)
        ::close(writer);
    // Gives the released reads time to deliver a late result, if they were going to, before the
    // rows are checked.
    QTest::qWait(100);
    EXPECT_EQ(RowsOf(*form.ListBox2)[0x1A], "Land: 0x1A(leer)");
}

}  // namespace
}  // namespace artidx::test
