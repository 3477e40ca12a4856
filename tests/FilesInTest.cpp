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

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace artidx::test {
namespace {

QString Text(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

class FilesInTest : public WindowTest {
protected:
    FilesInTest() { Settings().clear(); }
    ~FilesInTest() override { Settings().clear(); }

    static QSettings Settings()
    {
        return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("artidx-compare"),
                         QStringLiteral("artidx-compare"));
    }
    QString Status() const { return form.StatusBar1->SimpleText(); }
    bool Compared() const { return Status() == QStringLiteral("Finished comparing"); }

    void Drop(QWidget* target, const std::vector<std::filesystem::path>& files)
    {
        QMimeData data;
        QList<QUrl> urls;
        for (const auto& file : files)
            urls.push_back(QUrl::fromLocalFile(Text(file)));
        data.setUrls(urls);
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        ASSERT_TRUE(enter.isAccepted()) << target->objectName().toStdString();
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        EXPECT_TRUE(drop.isAccepted());
    }

    const char* programs = ARTIDX_COMPARE;
};

TEST_F(FilesInTest, TwoFilesOnTheCommandLineAreComparedOnceTheWindowShows)
{
    form.OpenAtStart({Text(dir / "first.mul"), Text(dir / "second.mul")});
    EXPECT_EQ(form.Memo1->toPlainText(), QString()) << "not before the window's events run";
    QApplication::processEvents();
    EXPECT_EQ(Report(),
              (std::vector<std::string>{"Land: Difference in existance :0x1A", "Art: Difference in SIZE :0x0"}));
}

TEST_F(FilesInTest, OneFileOnTheCommandLineFillsTheFirstFieldOnly)
{
    form.OpenAtStart({Text(dir / "first.mul")});
    QApplication::processEvents();
    EXPECT_EQ(form.Edit1->text(), Text(dir / "first.mul"));
    EXPECT_EQ(form.Edit2->text(), QStringLiteral(R"(c:\_armor\artidx.mul)"));
    EXPECT_EQ(form.ListBox1->Rows().rowCount(), 0);
}

TEST_F(FilesInTest, WindowProgramAnswersHelpVersionAndBadOptionsWithoutAWindow)
{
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
        {{"a", "b", "c"}, 2, "", "artidx-compare: extra operand 'c'"},
    };
    for (const Case& c : cases) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("none-such"));
        process.setProcessEnvironment(environment);
        process.start(QString::fromUtf8(programs), c.args);
        ASSERT_TRUE(process.waitForFinished(10000));
        EXPECT_EQ(process.exitCode(), c.status) << c.args.join(' ').toStdString();
        EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()).section('\n', 0, 0), c.out);
        EXPECT_EQ(QString::fromUtf8(process.readAllStandardError()).section('\n', 0, 0), c.err);
    }
}

TEST_F(FilesInTest, PathsOfTheLastGoodCompareFillTheFieldsAtTheNextStart)
{
    {
        TForm1 fresh;
        fresh.OpenAtStart({});
        EXPECT_EQ(fresh.Edit1->text(), QStringLiteral(R"(c:\Program Files\Velmaran 2D\ArtIdx.Mul)"));
    }
    Compare("first.mul", "second.mul");
    Compare("first.mul", "missing.mul");
    TForm1 next;
    next.OpenAtStart({});
    EXPECT_EQ(next.Edit1->text(), Text(dir / "first.mul"));
    EXPECT_EQ(next.Edit2->text(), Text(dir / "second.mul")) << "a failed compare is not remembered";
    TForm1 given;
    given.OpenAtStart({Text(dir / "second.mul")});
    EXPECT_EQ(given.Edit1->text(), Text(dir / "second.mul")) << "a file given outranks the remembered one";
    EXPECT_EQ(given.Edit2->text(), Text(dir / "second.mul"));
}

struct PathCase {
    const char* name;
    QString text;
    QString meant;
};

class PathTextTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathTextTest, TakesPathsAsPeoplePasteThem) { EXPECT_EQ(PathTextAsMeant(GetParam().text), GetParam().meant); }

INSTANTIATE_TEST_SUITE_P(Forms, PathTextTest,
                         ::testing::Values(PathCase{"Plain", "/data/art idx.mul", "/data/art idx.mul"},
                                           PathCase{"Quoted", "\"/data/art idx.mul\"", "/data/art idx.mul"},
                                           PathCase{"OnlyOnePairOfQuotes", "\"\"/a.mul\"\"", "\"/a.mul\""},
                                           PathCase{"LoneQuoteStays", "\"/a.mul", "\"/a.mul"},
                                           PathCase{"FileUrl", "file:///data/art%20idx.mul", "/data/art idx.mul"},
                                           PathCase{"QuotedFileUrl", "\"file:///data/a.mul\"", "/data/a.mul"},
                                           PathCase{"Home", "~/art/a.mul", QDir::homePath() + "/art/a.mul"},
                                           PathCase{"OtherUsersHomeStays", "~bob/a.mul", "~bob/a.mul"},
                                           PathCase{"BlanksStay", " /a.mul ", " /a.mul "},
                                           PathCase{"WindowsPathStays", R"(c:\_armor\artidx.mul)",
                                                    R"(c:\_armor\artidx.mul)"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FilesInTest, PastedFormsOpenTheFileAndErrorsNameTheFullPath)
{
    form.Edit1->setText("\"" + Text(dir / "first.mul") + "\"");
    form.Edit2->setText(QUrl::fromLocalFile(Text(dir / "second.mul")).toString());
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    EXPECT_TRUE(Compared()) << errors.size();
    form.Edit2->setText("\"" + Text(dir / "gone.mul") + "\"");
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    EXPECT_EQ(errors,
              std::vector<std::string>{"Cannot open file \"" + Full("gone.mul") + "\". No such file or directory"});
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
    form.Edit2->actions().first()->trigger();
    QFileDialog* dialog = form.BrowseDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir(Text(dir.path())).canonicalPath());
    emit dialog->fileSelected(Text(dir / "first.mul"));
    dialog->reject();
    EXPECT_EQ(form.Edit2->text(), Text(dir / "first.mul"));
    EXPECT_EQ(form.Edit1->text(), QStringLiteral(R"(c:\Program Files\Velmaran 2D\ArtIdx.Mul)"));
}

TEST_F(FilesInTest, DroppingOneFileSetsTheSideItFallsOn)
{
    Drop(form.Edit2, {dir / "first.mul"});
    Drop(form.ListBox1->viewport(), {dir / "second.mul"});
    EXPECT_EQ(form.Edit1->text(), Text(dir / "second.mul"));
    EXPECT_EQ(form.Edit2->text(), Text(dir / "first.mul"));
    EXPECT_EQ(form.ListBox1->Rows().rowCount(), 0) << "one file alone starts no compare";
}

TEST_F(FilesInTest, DroppingTwoFilesAnywhereSetsBothAndCompares)
{
    for (QWidget* target : std::initializer_list<QWidget*>{&form, form.Edit2, form.ListBox1->viewport()}) {
        Drop(target, {dir / "second.mul", dir / "first.mul"});
        EXPECT_EQ(form.Edit1->text(), Text(dir / "second.mul"));
        EXPECT_EQ(form.Edit2->text(), Text(dir / "first.mul"));
        EXPECT_TRUE(Compared());
        form.StatusBar1->SetSimpleText("");
    }
}

TEST_F(FilesInTest, EnterSpaceAndF5StartTheCompare)
{
    form.Edit1->setText(Text(dir / "first.mul"));
    form.Edit2->setText(Text(dir / "second.mul"));
    const std::vector<std::tuple<QWidget*, Qt::Key>> presses = {{form.Edit1, Qt::Key_Return},
                                                                {form.Edit2, Qt::Key_Enter},
                                                                {form.Button1, Qt::Key_Return},
                                                                {form.Button1, Qt::Key_Space},
                                                                {form.ListBox1, Qt::Key_F5}};
    for (const auto& [widget, key] : presses) {
        form.StatusBar1->SetSimpleText("");
        widget->setFocus();
        QTest::keyClick(widget, key);
        EXPECT_TRUE(Compared()) << widget->objectName().toStdString() << " " << key;
    }
}

TEST_F(FilesInTest, AFileReplacedOnDiskIsComparedAgainKeepingThePlace)
{
    Compare("first.mul", "second.mul");
    QApplication::processEvents();
    form.SelectSlot(0x4000);
    form.ListBox1->verticalScrollBar()->setValue(0x3FF0);

    auto changed = SecondFile();
    changed[0x4001].Size = 0x77;
    WriteIndex(dir / "new.mul", changed);
    std::filesystem::rename(dir / "new.mul", dir / "second.mul");
    EXPECT_TRUE(QTest::qWaitFor([&] { return Status().contains(QStringLiteral("changed on disk")); }, 5000));
    EXPECT_EQ(Status(), QStringLiteral("The second file changed on disk and was compared again"));
    EXPECT_EQ(RowsOf(*form.ListBox2)[0x4001], "Art: 0x1(S:0x77)");
    EXPECT_EQ(form.StatusBar1->Summary(), QStringLiteral("3 slots differ: 1 in existence, 2 in size"));
    EXPECT_EQ(form.ListBox1->ItemIndex(), 0x4000);
    EXPECT_EQ(form.ListBox2->verticalScrollBar()->value(), 0x3FF0);

    std::filesystem::remove(dir / "second.mul");
    EXPECT_TRUE(QTest::qWaitFor([&] { return Status().contains(QStringLiteral("gone")); }, 5000));
    EXPECT_EQ(Status(), QStringLiteral("The second file is gone from disk; the result shown is of the last compare"));
    EXPECT_EQ(form.ListBox2->Rows().rowCount(), static_cast<int>(SlotCount));
    EXPECT_EQ(form.StatusBar1->Summary(), QStringLiteral("3 slots differ: 1 in existence, 2 in size"));
}

TEST_F(FilesInTest, APipeWithNoWriterReadsAsEmpty)
{
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    Compare("first.mul", "pipe");
    EXPECT_TRUE(Compared());
    EXPECT_TRUE(
        form.StatusBar1->Summary().endsWith(QStringLiteral("File 2 has 0 of 32767 records; the rest read as empty")));
}

TEST_F(FilesInTest, TheWindowAnswersWhileAPipeKeepsItWaiting)
{
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    const int writer = ::open((dir / "pipe").c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    bool answered = false;
    QTimer::singleShot(200, &form, [&] {
        answered = true;
        form.repaint();
        form.close();  // the close button
        const std::string record = EncodeRecords(std::vector<IndexEntry>{{1, 2, 3}});
        EXPECT_EQ(::write(writer, record.data(), record.size()), 12);
        ::close(writer);
    });
    Compare("first.mul", "pipe");
    EXPECT_TRUE(answered) << "events ran while the pipe was read";
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.Table2[0], (IndexEntry{1, 2, 3}));
    EXPECT_TRUE(
        form.StatusBar1->Summary().endsWith(QStringLiteral("File 2 has 1 of 32767 records; the rest read as empty")));
}

}  // namespace
}  // namespace artidx::test
