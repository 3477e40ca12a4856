#include "Unit1.h"

#include "index/Describe.h"
#include "widgets/Application.h"
#include "widgets/ResponsiveRead.h"
#include "widgets/Text.h"

#include <QAction>
#include <QCompleter>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QInputDialog>
#include <QMimeData>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSettings>
#include <QShortcut>
#include <QStyle>

#include <filesystem>

TForm1* Form1 = nullptr;

namespace {

QSettings UserSettings()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("artidx-compare"),
                     QStringLiteral("artidx-compare"));
}

// Size and modification time, or nothing for a file that is not there.
std::optional<std::pair<std::uintmax_t, std::int64_t>> Stamp(const QString& path)
{
    std::error_code error;
    const auto file = PathFromText(path);
    const auto size = std::filesystem::file_size(file, error);
    if (error)
        return std::nullopt;
    const auto time = std::filesystem::last_write_time(file, error);
    if (error)
        return std::nullopt;
    return std::pair{size, static_cast<std::int64_t>(time.time_since_epoch().count())};
}

QStringList LocalFiles(const QMimeData* data)
{
    QStringList files;
    if (data == nullptr || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            files.push_back(QDir::toNativeSeparators(url.toLocalFile()));
    }
    return files;
}

}  // namespace

TForm1::TForm1(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setupUi(this);
    // A stored layout keeps sizes only; the window's place and its font in pixels are set here.
    move(232, 129);
    setFixedSize(size());
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    setFont(font);
    ListBox1->SetItemHeight(13);
    ListBox2->SetItemHeight(13);

    Edit1->setAccessibleName(tr("First file (installed)"));
    Edit2->setAccessibleName(tr("Second file (working copy)"));
    ListBox1->setAccessibleName(tr("Slots of the first file"));
    ListBox2->setAccessibleName(tr("Slots of the second file"));
    Memo1->setAccessibleName(tr("Difference report"));
    StatusBar1->setAccessibleName(tr("Status"));

    connect(Button1, &QPushButton::clicked, this, Guarded([this] { Button1Click(Button1); }));
    // Enter on the focused button presses it, as Space does.
    Button1->setAutoDefault(true);
    for (QLineEdit* field : {Edit1, Edit2}) {
        connect(field, &QLineEdit::returnPressed, this, &TForm1::StartCompare);
        auto* files = new QFileSystemModel(field);
        files->setRootPath(QString());
        auto* completer = new QCompleter(files, field);
        completer->setCompletionMode(QCompleter::PopupCompletion);
        field->setCompleter(completer);
        QAction* browse = field->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
        browse->setToolTip(tr("Choose the file"));
        connect(browse, &QAction::triggered, this, [this, field] { Browse(field); });
    }
    setAcceptDrops(true);
    for (QWidget* target : std::initializer_list<QWidget*>{Edit1, Edit2, ListBox1->viewport(), ListBox2->viewport()}) {
        target->setAcceptDrops(true);
        target->installEventFilter(this);
    }
    settle_.setSingleShot(true);
    settle_.setInterval(300);
    connect(&settle_, &QTimer::timeout, this, &TForm1::WatchedChanged);
    connect(&watcher_, &QFileSystemWatcher::fileChanged, &settle_, qOverload<>(&QTimer::start));
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, &settle_, qOverload<>(&QTimer::start));
    connect(ListBox1, &TListBox::Click, this, Guarded([this] {
                ListBox1Click(ListBox1);
                SlotSelected(ListBox1->ItemIndex());
            }));
    connect(ListBox2, &TListBox::Click, this, [this] { SlotSelected(ListBox2->ItemIndex()); });
    connect(Memo1, &TMemo::CursorMoved, this, &TForm1::ReportCursorMoved);
    Memo1->SetLineToolTip([this](int line) {
        return compared_ && line >= 0 && static_cast<std::size_t>(line) < comparison_.Count()
                   ? Compared().Details(comparison_.differences[static_cast<std::size_t>(line)].slot)
                   : QString();
    });

    // Row r is slot r in both lists, so they scroll as one.
    QScrollBar* bar1 = ListBox1->verticalScrollBar();
    QScrollBar* bar2 = ListBox2->verticalScrollBar();
    connect(bar1, &QScrollBar::valueChanged, bar2, &QScrollBar::setValue);
    connect(bar2, &QScrollBar::valueChanged, bar1, &QScrollBar::setValue);

    const auto shortcut = [this](const QKeySequence& keys, void (TForm1::*step)()) {
        connect(new QShortcut(keys, this), &QShortcut::activated, this, step);
    };
    shortcut(QKeySequence(Qt::Key_F7), &TForm1::NextDifference);
    shortcut(QKeySequence(Qt::ALT | Qt::Key_Down), &TForm1::NextDifference);
    shortcut(QKeySequence(Qt::SHIFT | Qt::Key_F7), &TForm1::PreviousDifference);
    shortcut(QKeySequence(Qt::ALT | Qt::Key_Up), &TForm1::PreviousDifference);
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_G), &TForm1::GoToSlot);
    shortcut(QKeySequence(Qt::Key_F5), &TForm1::StartCompare);
}

void TForm1::Button1Click(QObject* /*Sender*/) { RunCompare(Edit1->text(), Edit2->text()); }

void TForm1::StartCompare()
{
    Guarded([this] { Button1Click(Button1); })();
}

void TForm1::RunCompare(const QString& text1, const QString& text2)
{
    if (running_)
        return;
    // The run writes over the tables, so nothing may show the last compare of them meanwhile.
    ShowCompared(false);
    running_ = true;
    const auto done = qScopeGuard([this] { running_ = false; });
    try {
        comparison_ = artidx::CompareIndexFiles(*StatusBar1, PathFromText(text1), PathFromText(text2), ListBox1->Rows(),
                                                ListBox2->Rows(), *Memo1, Table1, Table2, ReadIndexFileResponsively);
    } catch (const ReadAbandoned&) {
        return;  // the program is closing
    } catch (...) {
        // The report of the files before would otherwise stand beside the lists of these.
        Memo1->Clear();
        throw;
    }
    ShowCompared(true);
    watched_ = {Watched{text1, PathTextAsMeant(text1), {}}, Watched{text2, PathTextAsMeant(text2), {}}};
    Watch();
    QSettings settings = UserSettings();
    settings.setValue(QStringLiteral("paths/first"), text1);
    settings.setValue(QStringLiteral("paths/second"), text2);
}

void TForm1::OpenAtStart(const QStringList& files)
{
    QSettings settings = UserSettings();
    QLineEdit* const fields[] = {Edit1, Edit2};
    const QString keys[] = {QStringLiteral("paths/first"), QStringLiteral("paths/second")};
    for (int i = 0; i < 2; ++i) {
        if (i < files.size())
            fields[i]->setText(files[i]);
        else if (settings.contains(keys[i]))
            fields[i]->setText(settings.value(keys[i]).toString());
    }
    if (files.size() >= 2)
        QMetaObject::invokeMethod(this, &TForm1::StartCompare, Qt::QueuedConnection);
}

void TForm1::Watch()
{
    if (!watcher_.files().isEmpty())
        watcher_.removePaths(watcher_.files());
    if (!watcher_.directories().isEmpty())
        watcher_.removePaths(watcher_.directories());
    for (Watched& file : watched_) {
        file.stamp = Stamp(file.path);
        // The folder too: an editor that saves by renaming a new file over the old one replaces
        // the file that is watched.
        watcher_.addPath(QFileInfo(file.path).absolutePath());
        if (file.stamp)
            watcher_.addPath(file.path);
    }
}

void TForm1::WatchedChanged()
{
    if (running_) {
        settle_.start();
        return;
    }
    if (watched_[0].path.isEmpty())
        return;
    QStringList changed;
    QStringList gone;
    bool present[2] = {};
    for (std::size_t i = 0; i < watched_.size(); ++i) {
        const QString name = i == 0 ? tr("first") : tr("second");
        const auto stamp = Stamp(watched_[i].path);
        present[i] = stamp.has_value();
        if (!stamp)
            gone.push_back(tr("The %1 file is gone from disk").arg(name));
        else if (stamp != watched_[i].stamp)
            changed.push_back(tr("the %1 file").arg(name));
    }
    if (!gone.isEmpty()) {
        StatusBar1->showMessage(gone.join(QStringLiteral("; ")) + tr("; the result shown is of the last compare"));
        for (std::size_t i = 0; i < watched_.size(); ++i) {
            if (present[i] && !watcher_.files().contains(watched_[i].path))
                watcher_.addPath(watched_[i].path);
        }
        return;
    }
    if (changed.isEmpty())
        return;
    CompareAgain();
    if (compared_) {
        QString what = changed.join(tr(" and "));
        what[0] = what[0].toUpper();
        StatusBar1->showMessage(tr("%1 changed on disk and was compared again").arg(what));
    }
}

void TForm1::CompareAgain()
{
    if (watched_[0].path.isEmpty())
        return;
    const auto slot = SelectedSlot();
    const int scrolled = ListBox1->verticalScrollBar()->value();
    try {
        RunCompare(watched_[0].text, watched_[1].text);
    } catch (const std::exception& error) {
        StatusBar1->showMessage(tr("Could not compare again: %1").arg(QString::fromStdString(error.what())));
        return;
    }
    for (TListBox* list : {ListBox1, ListBox2})
        list->doItemsLayout();
    if (slot)
        SelectSlot(*slot);
    ListBox1->verticalScrollBar()->setValue(scrolled);
}

void TForm1::Browse(QLineEdit* field)
{
    if (browse_ == nullptr) {
        browse_ = new QFileDialog(this, tr("Choose an art index file"));
        browse_->setFileMode(QFileDialog::ExistingFile);
        browse_->setNameFilters({tr("Index files (*.mul *.MUL)"), tr("All files (*)")});
    }
    browse_->disconnect(this);
    const QFileInfo current(PathTextAsMeant(field->text()));
    browse_->setDirectory(current.dir().exists() ? current.absolutePath() : QDir::homePath());
    connect(browse_, &QFileDialog::fileSelected, this,
            [field](const QString& file) { field->setText(QDir::toNativeSeparators(file)); });
    browse_->open();
}

bool TForm1::DropFiles(const QStringList& files, int side)
{
    if (files.size() >= 2) {
        Edit1->setText(files[0]);
        Edit2->setText(files[1]);
        StartCompare();
        return true;
    }
    if (files.size() == 1 && side > 0) {
        (side == 1 ? Edit1 : Edit2)->setText(files[0]);
        return true;
    }
    return false;
}

void TForm1::dragEnterEvent(QDragEnterEvent* event)
{
    if (LocalFiles(event->mimeData()).size() >= 2)
        event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event)
{
    if (DropFiles(LocalFiles(event->mimeData()), 0))
        event->acceptProposedAction();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    const int side = watched == Edit1 || watched == ListBox1->viewport() ? 1 : 2;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (LocalFiles(drag->mimeData()).isEmpty())
            return false;
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (!DropFiles(LocalFiles(drop->mimeData()), side))
            return false;
        drop->acceptProposedAction();
        return true;
    }
    default: return QWidget::eventFilter(watched, event);
    }
}

void TForm1::ListBox1Click(QObject* /*Sender*/)
{
    const int row = ListBox1->ItemIndex();
    if (row < 0 || static_cast<std::size_t>(row) >= Table1.size())
        return;
    setWindowTitle(QString::number(Table1[static_cast<std::size_t>(row)].Size));
}

ComparedTables TForm1::Compared() const
{
    return compared_ ? ComparedTables{&comparison_, &Table1, &Table2} : ComparedTables{};
}

void TForm1::ShowCompared(bool shown)
{
    compared_ = shown;
    ListBox1->SetCompared(Compared());
    ListBox2->SetCompared(Compared());
    StatusBar1->SetSlotText({});
    if (!shown) {
        StatusBar1->SetSummary({});
        return;
    }
    std::string summary = artidx::DifferenceCountText(comparison_);
    for (const auto& [file, whole] :
         {std::pair{1, comparison_.wholeRecords1}, std::pair{2, comparison_.wholeRecords2}}) {
        if (const std::string text = artidx::ShortFileText(file, whole); !text.empty())
            summary += ". " + text;
    }
    StatusBar1->SetSummary(ToQString(summary));
}

std::optional<std::size_t> TForm1::SelectedSlot() const
{
    for (const TListBox* list : {ListBox1, ListBox2}) {
        if (const int row = list->ItemIndex(); row >= 0)
            return static_cast<std::size_t>(row);
    }
    return std::nullopt;
}

void TForm1::SelectSlot(std::size_t slot) { SlotSelected(static_cast<int>(slot)); }

void TForm1::SlotSelected(int row)
{
    if (linking_ || row < 0)
        return;
    linking_ = true;
    // The first list's own click handler shows the slot's size in the caption, as a click does.
    ListBox1->SetItemIndex(row < ListBox1->Rows().rowCount() ? row : -1);
    ListBox2->SetItemIndex(row < ListBox2->Rows().rowCount() ? row : -1);
    const auto slot = static_cast<std::size_t>(row);
    const auto line = compared_ ? comparison_.IndexOf(slot) : std::nullopt;
    Memo1->HighlightLine(line ? static_cast<int>(*line) : -1);
    if (line)
        Memo1->SetCurrentLine(static_cast<int>(*line));
    StatusBar1->SetSlotText(Compared().Change(slot));
    linking_ = false;
}

void TForm1::ReportCursorMoved(int line)
{
    if (linking_ || !compared_ || line < 0 || static_cast<std::size_t>(line) >= comparison_.Count())
        return;
    SelectSlot(comparison_.differences[static_cast<std::size_t>(line)].slot);
}

void TForm1::StepTo(std::optional<std::size_t> index, const char* noneText)
{
    if (!compared_) {
        StatusBar1->SetSimpleText("Nothing compared yet");
        return;
    }
    if (comparison_.Count() == 0) {
        StatusBar1->SetSimpleText("No slot differs");
        return;
    }
    if (!index) {
        StatusBar1->SetSimpleText(noneText);
        return;
    }
    SelectSlot(comparison_.differences[*index].slot);
}

void TForm1::NextDifference()
{
    StepTo(compared_ ? comparison_.NextAfter(SelectedSlot()) : std::nullopt, "No more differences after this slot");
}

void TForm1::PreviousDifference()
{
    StepTo(compared_ ? comparison_.PreviousBefore(SelectedSlot()) : std::nullopt,
           "No more differences before this slot");
}

void TForm1::GoToSlot()
{
    if (goTo_ == nullptr) {
        goTo_ = new QInputDialog(this);
        goTo_->setWindowTitle(tr("Go to slot"));
        goTo_->setWindowModality(Qt::WindowModal);
        connect(goTo_, &QInputDialog::textValueSelected, this, &TForm1::GoToEntered);
    }
    goTo_->setLabelText(tr("Slot (Land 1A, Art 3001 or a slot number):"));
    goTo_->setTextValue({});
    goTo_->open();
}

void TForm1::GoToEntered(const QString& text)
{
    const auto slot = artidx::ParseSlot(text.toStdString());
    if (!slot) {
        goTo_->setLabelText(tr("\"%1\" names no slot. Enter Land 0 to 3FFF, Art 0 to 3FFE (hex), "
                               "or a slot number from 0 to 32766:")
                                .arg(text));
        goTo_->setTextValue(text);
        goTo_->open();
        return;
    }
    SelectSlot(*slot);
}
