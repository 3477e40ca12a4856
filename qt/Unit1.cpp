#include "Unit1.h"

#include "behaviour/Words.h"
#include "index/Files.h"
#include "widgets/Application.h"
#include "widgets/BytesDialog.h"
#include "widgets/SaveDialog.h"
#include "widgets/Text.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QInputDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>
#include <array>
#include <stdexcept>

TForm1* Form1 = nullptr;

namespace {

QString PathQText(const std::filesystem::path& path) { return ToQString(artidx::Utf8Text(path)); }

// Where the window opens, as the original did.
constexpr QPoint StoredPlace(232, 129);

// A label of the table, in the language in use; the table marks it for translation.
QString Label(const artidx::CommandInfo& info)
{
    return info.label[0] != '\0' ? ToQString(artidx::Tr("Commands", info.label)) : QString();
}

QKeySequence QtKeys(const artidx::Key& key)
{
    int modifiers = 0;
    if ((key.modifiers & artidx::Ctrl) != 0)
        modifiers |= Qt::CTRL;
    if ((key.modifiers & artidx::Shift) != 0)
        modifiers |= Qt::SHIFT;
    if ((key.modifiers & artidx::Alt) != 0)
        modifiers |= Qt::ALT;
    int code = 0;
    switch (key.code) {
    case artidx::KeyCode::F1: code = Qt::Key_F1; break;
    case artidx::KeyCode::F4: code = Qt::Key_F4; break;
    case artidx::KeyCode::F5: code = Qt::Key_F5; break;
    case artidx::KeyCode::F7: code = Qt::Key_F7; break;
    case artidx::KeyCode::F8: code = Qt::Key_F8; break;
    case artidx::KeyCode::F10: code = Qt::Key_F10; break;
    case artidx::KeyCode::Up: code = Qt::Key_Up; break;
    case artidx::KeyCode::Down: code = Qt::Key_Down; break;
    case artidx::KeyCode::Right: code = Qt::Key_Right; break;
    case artidx::KeyCode::Escape: code = Qt::Key_Escape; break;
    default: code = Qt::Key_A + (static_cast<int>(key.code) - 'A'); break;
    }
    return QKeySequence(modifiers | code);
}

std::vector<std::string> Utf8Paths(const QStringList& files)
{
    std::vector<std::string> paths;
    for (const QString& file : files)
        paths.push_back(file.toStdString());
    return paths;
}

}  // namespace

TForm1::TForm1(QWidget* parent)
    : QWidget(parent)
    , session_(
          *this, settings_,
          [this](std::function<void()> call) {
              QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
          },
          QDir::homePath().toStdString())
{
    setupUi(this);
    // A stored layout keeps sizes only; the window's place and its font in pixels are set here.
    move(StoredPlace);
    storedSize_ = size();
    const auto box = [](const QWidget* widget) {
        const QRect r = widget->geometry();
        return artidx::Box{r.x(), r.y(), r.width(), r.height()};
    };
    stored_ = {box(Edit1),    box(Edit2),      box(Data1),   box(Data2),
               box(ListBox1), box(ListBox2),   box(Button1), box(Overview1),
               box(Memo1),    box(StatusBar1), {},           {}};
    // The stored layout is the client area's: the menu bar goes above it, and the window grows by
    // the bar's height.
    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("Client"));
    for (QWidget* control : std::initializer_list<QWidget*>{Edit1, Edit2, Data1, Data2, Button1, ListBox1, ListBox2,
                                                            Overview1, Memo1, StatusBar1}) {
        control->setParent(client_);
        control->show();
    }
    Base1 = new PathField(client_);
    Base1->setObjectName(QStringLiteral("Base1"));
    DataBase1 = new PathField(client_);
    DataBase1->setObjectName(QStringLiteral("DataBase1"));
    for (const auto& [from, to] : {std::pair<QWidget*, QWidget*>{Edit1, Edit2},
                                   {Edit2, Data1},
                                   {Data1, Data2},
                                   {Data2, Base1},
                                   {Base1, DataBase1},
                                   {DataBase1, Button1},
                                   {Button1, ListBox1},
                                   {ListBox1, ListBox2},
                                   {ListBox2, Memo1}})
        QWidget::setTabOrder(from, to);
    menuBar_ = new QMenuBar(this);
    // The data files' fields show only when asked for, so the window starts as it always has.
    Data1->hide();
    Data2->hide();
    Base1->hide();
    DataBase1->hide();
    setMinimumSize(480, 300);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    setFont(font);
    ListBox1->SetItemHeight(13);
    ListBox2->SetItemHeight(13);
    ListBox1->Rows().SetView(&View(), 1);
    ListBox2->Rows().SetView(&View(), 2);
    Overview1->SetView(&View());

    Edit1->setAccessibleName(tr("First file (installed)"));
    Edit2->setAccessibleName(tr("Second file (working copy)"));
    Data1->setAccessibleName(tr("Data file of the first file"));
    Data2->setAccessibleName(tr("Data file of the second file"));
    // Short enough to show whole in the field's stored width, in German too.
    Data1->setPlaceholderText(tr("Data of the first index"));
    Data2->setPlaceholderText(tr("Data of the second index"));
    Base1->setAccessibleName(tr("Base: the index both files were made from"));
    DataBase1->setAccessibleName(tr("Data file of the base"));
    Base1->setPlaceholderText(tr("Base index (installed)"));
    DataBase1->setPlaceholderText(tr("Data of the base"));
    ListBox1->setAccessibleName(tr("Slots of the first file"));
    ListBox2->setAccessibleName(tr("Slots of the second file"));
    Memo1->setAccessibleName(tr("Difference report"));
    StatusBar1->setAccessibleName(tr("Status"));

    connect(Button1, &QPushButton::clicked, this, Guarded([this] { Button1Click(Button1); }));
    // Enter on the focused button presses it, as Space does.
    Button1->setAutoDefault(true);
    // The session holds what the fields name, from the stored layout's texts on.
    for (const artidx::Field field : {artidx::Field::Index1, artidx::Field::Index2, artidx::Field::Data1,
                                      artidx::Field::Data2, artidx::Field::Base, artidx::Field::DataBase}) {
        session_.FieldEdited(field, FieldOf(field)->text().toStdString());
        connect(FieldOf(field), &QLineEdit::textChanged, this,
                [this, field](const QString& text) { session_.FieldEdited(field, text.toStdString()); });
    }
    for (PathField* field : {Edit1, Edit2, Data1, Data2, Base1, DataBase1}) {
        connect(field, &PathField::Submitted, this, &TForm1::StartCompare);
        connect(field, &PathField::FilesDropped, this,
                [this](const QStringList& files) { session_.Dropped(Utf8Paths(files), std::nullopt); });
    }
    setAcceptDrops(true);
    for (QWidget* target : std::initializer_list<QWidget*>{ListBox1->viewport(), ListBox2->viewport()}) {
        target->setAcceptDrops(true);
        target->installEventFilter(this);
    }

    connect(&watch_, &FileWatch::Settled, this, [this] { session_.FilesSettled(); });

    connect(ListBox1, &TListBox::Click, this, Guarded([this] { ListBox1Click(ListBox1); }));
    connect(ListBox2, &TListBox::Click, this,
            [this] { session_.SelectRowList(ListBox2->SelectedRowList(), ListBox2->ItemIndex()); });
    connect(Memo1, &TMemo::CursorMoved, this, [this](int line) { session_.SelectReportLine(line); });
    Memo1->SetLineToolTip([this](int line) {
        const auto slot = line >= 0 ? View().SlotOfReportLine(static_cast<std::size_t>(line)) : std::nullopt;
        return slot ? ToQString(View().Details(*slot)) : QString();
    });
    connect(Overview1, &Overview::Clicked, this, [this](int y, int pixels) { session_.OverviewClicked(y, pixels); });
    connect(ListBox1, &TListBox::Scrolled, this,
            [this] { Overview1->SetVisibleRows(ListBox1->FirstVisibleRow(), ListBox1->VisibleRowCount()); });

    // Row r is the same slot in both lists, so they scroll as one.
    QScrollBar* bar1 = ListBox1->verticalScrollBar();
    QScrollBar* bar2 = ListBox2->verticalScrollBar();
    connect(bar1, &QScrollBar::valueChanged, bar2, &QScrollBar::setValue);
    connect(bar2, &QScrollBar::valueChanged, bar1, &QScrollBar::setValue);

    // One action a command, carrying its keys: keys of the window itself, not of the windows it
    // opens, such as the bytes of a slot. A field takes its own copy and select-all keys first.
    for (const artidx::CommandInfo& info : artidx::Commands()) {
        auto* made = new QAction(Label(info), this);
        made->setCheckable(info.checkable);
        QList<QKeySequence> keys;
        for (const artidx::Key& key : info.keys)
            keys.push_back(QtKeys(key));
        made->setShortcuts(keys);
        made->setShortcutContext(Qt::WindowShortcut);
        addAction(made);
        connect(made, &QAction::triggered, this,
                [this, command = info.command] { Run(command, QApplication::focusWidget()); });
        actions_.push_back(made);
    }
    MakeMenuBar();
    resize(storedSize_.grownBy({0, BarHeight(), 0, 0}));
    UpdateCommands();
    for (TListBox* list : {ListBox1, ListBox2}) {
        connect(list, &QAbstractItemView::activated, this,
                [this, list](const QModelIndex& index) { session_.ShowBytes(list->Rows().SlotAt(index.row())); });
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(list, &QWidget::customContextMenuRequested, this, [this, list](const QPoint& at) {
            const QModelIndex index = list->indexAt(at);
            ContextMenu(list, at, index.isValid() ? std::optional(list->Rows().SlotAt(index.row())) : std::nullopt);
        });
    }
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Memo1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const QModelIndex line = Memo1->indexAt(at);
        ContextMenu(Memo1, at,
                    line.isValid() ? View().SlotOfReportLine(static_cast<std::size_t>(line.row())) : std::nullopt);
    });

    FitOnScreen();
}

void TForm1::Button1Click(QObject* /*Sender*/) { session_.Compare(); }

void TForm1::StartCompare()
{
    Guarded([this] { Button1Click(Button1); })();
}

PathField* TForm1::FieldOf(artidx::Field field) const
{
    const std::array<PathField*, 6> fields = {Edit1, Edit2, Data1, Data2, Base1, DataBase1};
    return fields.at(static_cast<std::size_t>(field));
}

void TForm1::SetFieldText(artidx::Field field, const std::string& text) { FieldOf(field)->setText(ToQString(text)); }

void TForm1::ShowDataFields(bool shown) { ShowFieldRow({Data1, Data2}, shown); }

void TForm1::ShowBaseFields(bool shown) { ShowFieldRow({Base1}, shown); }

void TForm1::ShowFieldRow(std::initializer_list<PathField*> fields, bool shown)
{
    for (PathField* field : fields)
        field->setVisible(shown);
    // The base's data field is the data files' and the base's at once.
    DataBase1->setVisible(DataFieldsShown() && BaseFieldsShown());
    UpdateCommands();
    Anchor();
    if (shown && (*fields.begin())->text().isEmpty())
        (*fields.begin())->setFocus();
}

void TForm1::SetPhase(const std::string& text) { StatusBar1->SetPhaseText(ToQString(text)); }

void TForm1::SetSlotTexts(const std::vector<std::string>& texts) { StatusBar1->SetSlotTexts(texts); }

void TForm1::SetSummaryTexts(const std::vector<std::string>& texts) { StatusBar1->SetSummaryTexts(texts); }

void TForm1::SetCaption(const std::string& caption) { setWindowTitle(ToQString(caption)); }

void TForm1::ErrorBox(const std::string& message)
{
    HandleException(std::make_exception_ptr(std::runtime_error(message)));
}

void TForm1::Watch(const std::vector<std::filesystem::path>& files)
{
    QStringList watched;
    for (const auto& path : files)
        watched.push_back(PathQText(path));
    watch_.Watch(watched);
}

void TForm1::OpenAtStart(const QStringList& files, const QStringList& data, const QString& patch,
                         const QStringList& base)
{
    artidx::StartFiles start{Utf8Paths(files),    data.value(0).toStdString(), data.value(1).toStdString(),
                             patch.toStdString(), base.value(0).toStdString(), base.value(1).toStdString()};
    if (session_.Start(start))
        QMetaObject::invokeMethod(this, &TForm1::StartCompare, Qt::QueuedConnection);
}

void TForm1::RestorePlace()
{
    const QByteArray geometry = settings_.Geometry();
    // A stored place that does not restore, or leaves the window at its least, is no place the
    // user chose: the stored layout's stands instead.
    if (!geometry.isEmpty()
        && (!restoreGeometry(geometry) || (width() <= minimumWidth() && height() <= minimumHeight()))) {
        setWindowState(Qt::WindowNoState);
        resize(storedSize_.grownBy({0, BarHeight(), 0, 0}));
        move(StoredPlace);
    }
    FitOnScreen();
}

QMargins TForm1::FrameMargins() const
{
    const QRect outer = frameGeometry();
    const QRect inner = geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

void TForm1::FitOnScreen()
{
    const QScreen* screen = this->screen();
    if (screen == nullptr)
        return;
    const QRect available = screen->availableGeometry();
    const QMargins frame = FrameMargins();
    fittedFrame_ = frame;
    setMinimumSize(minimumSize().boundedTo(available.marginsRemoved(frame).size()));
    // A window's place is its frame's.
    const QSize whole = size().grownBy(frame);
    const artidx::Box place{pos().x(), pos().y(), whole.width(), whole.height()};
    const artidx::Box kept =
        artidx::KeptWithin(place, {available.x(), available.y(), available.width(), available.height()});
    if (kept.width != place.width || kept.height != place.height)
        resize(QSize(kept.width, kept.height).shrunkBy(frame));
    if (kept.x != place.x || kept.y != place.y)
        move(kept.x, kept.y);
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Anchor();
    RefitForFrame();
}

void TForm1::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    RefitForFrame();
}

void TForm1::RefitForFrame()
{
    // The title bar and borders arrive after the first fit: fitted without them, the window would
    // reach past the screen's bottom and cut the status line.
    if (shown_ && FrameMargins() != fittedFrame_)
        QMetaObject::invokeMethod(this, &TForm1::FitOnScreen, Qt::QueuedConnection);
}

void TForm1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only a shown window learns the frame it is given, and that a moment later.
    if (!std::exchange(shown_, true))
        QMetaObject::invokeMethod(this, &TForm1::FitOnScreen, Qt::QueuedConnection);
}

int TForm1::BarHeight() const { return menuBar_ != nullptr ? menuBar_->sizeHint().height() : 0; }

void TForm1::Anchor()
{
    if (!storedSize_.isValid() || client_ == nullptr)
        return;
    const int bar = BarHeight();
    menuBar_->setGeometry(0, 0, width(), bar);
    client_->setGeometry(0, bar, width(), std::max(height() - bar, 0));
    const artidx::FormBoxes boxes =
        artidx::Anchored(stored_, storedSize_.width(), storedSize_.height(), client_->width(), client_->height(),
                         DataFieldsShown(), BaseFieldsShown());
    const std::array<QWidget*, 10> controls = {Edit1,    Edit2,   Data1,     Data2, ListBox1,
                                               ListBox2, Button1, Overview1, Memo1, StatusBar1};
    const std::array<artidx::Box, 10> places = boxes.InOrder();
    for (std::size_t i = 0; i < controls.size(); ++i)
        controls.at(i)->setGeometry(places.at(i).x, places.at(i).y, places.at(i).width, places.at(i).height);
    Base1->setGeometry(boxes.base.x, boxes.base.y, boxes.base.width, boxes.base.height);
    DataBase1->setGeometry(boxes.dataBase.x, boxes.dataBase.y, boxes.dataBase.width, boxes.dataBase.height);
}

void TForm1::closeEvent(QCloseEvent* event)
{
    if (!session_.MayClose()) {
        event->ignore();
        return;
    }
    settings_.RememberGeometry(saveGeometry());
    // A read that waits for a pipe's writer must not outlast the window's wish to close.
    session_.Abandon();
    event->accept();
}

void TForm1::dragEnterEvent(QDragEnterEvent* event)
{
    if (LocalFiles(event->mimeData()).size() >= 2)
        event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event)
{
    const QStringList files = LocalFiles(event->mimeData());
    if (files.size() < 2)
        return;
    event->acceptProposedAction();
    session_.Dropped(Utf8Paths(files), std::nullopt);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    // A file dropped on a list sets the field above it.
    const artidx::Field field = watched == ListBox1->viewport() ? artidx::Field::Index1 : artidx::Field::Index2;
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
        const QStringList files = LocalFiles(drop->mimeData());
        if (files.isEmpty())
            return false;
        drop->acceptProposedAction();
        session_.Dropped(Utf8Paths(files), field);
        return true;
    }
    default: return QWidget::eventFilter(watched, event);
    }
}

void TForm1::ListBox1Click(QObject* /*Sender*/)
{
    session_.SelectRowList(ListBox1->SelectedRowList(), ListBox1->ItemIndex());
}

void TForm1::RowsChanged()
{
    // The same rows again keep the place the reader scrolled to.
    const int scrolled = ListBox1->verticalScrollBar()->value();
    const int rows = ListBox1->Rows().rowCount();
    ListBox1->Rows().Reset();
    ListBox2->Rows().Reset();
    if (reported_ != View().Result()) {
        reported_ = View().Result();
        if (reported_)
            Memo1->ShowReport(reported_);
        else
            Memo1->Clear();
    }
    Overview1->Refresh();
    UpdateCommands();
    ShowSelection();
    if (rows == ListBox1->Rows().rowCount())
        ListBox1->verticalScrollBar()->setValue(scrolled);
    else if (const auto row = View().SelectedRow())
        ListBox1->scrollTo(ListBox1->Rows().index(*row), QAbstractItemView::PositionAtCenter);
}

void TForm1::ShowComparing(bool /*comparing*/) { UpdateCommands(); }

void TForm1::UpdateCommands()
{
    if (actions_.empty())
        return;
    for (const artidx::CommandInfo& info : artidx::Commands()) {
        const artidx::CommandState state = session_.State(info.command);
        QAction* action = ActionOf(info.command);
        // Esc, for one, is the fields' and the popups' own while nothing runs.
        action->setEnabled(state.shown);
        action->setChecked(state.checked);
    }
}

void TForm1::CopyText(const std::string& text) { QApplication::clipboard()->setText(ToQString(text)); }

void TForm1::Run(artidx::Command command, QWidget* on)
{
    if (session_.Do(command)) {
        UpdateCommands();
        return;
    }
    auto* field = qobject_cast<PathField*>(on);
    switch (command) {
    case artidx::Command::Copy:
        if (on == Memo1)
            QApplication::clipboard()->setText(Memo1->SelectedText());
        else if (on == ListBox1 || on == ListBox2)
            session_.Do(artidx::Command::CopyDetails);
        break;
    case artidx::Command::SelectAll:
        if (on == Memo1)
            Memo1->selectAll();
        break;
    case artidx::Command::Browse:
        if (field != nullptr)
            field->Browse();
        break;
    case artidx::Command::ContextMenu:
        // The context menu of the list or report that has the focus, as the Menu key opens it.
        if (auto* view = qobject_cast<QAbstractItemView*>(on); view == ListBox1 || view == ListBox2 || view == Memo1) {
            const QRect item = view->visualRect(view->currentIndex());
            emit view->customContextMenuRequested(item.isValid() ? item.center() : QPoint(0, 0));
        }
        break;
    default: break;
    }
}

void TForm1::MarksChanged()
{
    // The report gains lines; the reader's place in it and in the lists stays.
    const int scrolled = Memo1->verticalScrollBar()->value();
    reported_ = View().Result();
    Memo1->ShowReport(reported_);
    const auto line = View().SelectedReportLine();
    Memo1->HighlightLine(line ? static_cast<int>(*line) : -1);
    Memo1->verticalScrollBar()->setValue(scrolled);
    ListBox1->viewport()->update();
    ListBox2->viewport()->update();
    Overview1->Refresh();
}

void TForm1::ShowSelection()
{
    const int row = View().SelectedRow().value_or(-1);
    const std::vector<int> rows = View().SelectedRowList();
    for (TListBox* list : {ListBox1, ListBox2}) {
        if (row < list->Rows().rowCount() && (rows.empty() || rows.back() < list->Rows().rowCount()))
            list->SetSelection(rows, row);
        else
            list->SetItemIndex(-1);
    }
    const auto line = View().SelectedReportLine();
    Memo1->HighlightLine(line ? static_cast<int>(*line) : -1);
    if (line && Memo1->CurrentLine() != static_cast<int>(*line))
        Memo1->SetCurrentLine(static_cast<int>(*line));
}

void TForm1::GoToSlot()
{
    if (goTo_ == nullptr) {
        goTo_ = new QInputDialog(this);
        goTo_->setWindowTitle(tr("Go to slot"));
        goTo_->setWindowModality(Qt::WindowModal);
        connect(goTo_, &QInputDialog::textValueSelected, this, [this](const QString& text) {
            if (const auto refused = session_.GoTo(text.toStdString())) {
                goTo_->setLabelText(ToQString(*refused));
                goTo_->setTextValue(text);
                goTo_->open();
            }
        });
    }
    goTo_->setLabelText(tr("Slot (Land 1A, Art 3001 or a slot number):"));
    goTo_->setTextValue({});
    goTo_->open();
}

void TForm1::AskSaveFile()
{
    if (saveDialog_ == nullptr) {
        saveDialog_ = new ReportSaveDialog(this, [this](const QString& file) -> std::optional<QString> {
            const auto refused = session_.SaveRefusal(artidx::PathFromUtf8(file.toStdString()));
            return refused ? std::optional(ToQString(*refused)) : std::nullopt;
        });
        connect(saveDialog_, &QFileDialog::fileSelected, this,
                [this](const QString& file) { SaveReportAs(file, saveDialog_->ChosenFormat()); });
    }
    saveDialog_->open();
}

QFileDialog* TForm1::AskNewFile(const QString& title, const QString& types, const QString& ending,
                                const std::filesystem::path& suggested,
                                const std::function<void(const std::filesystem::path&)>& chosen)
{
    auto* dialog = new QFileDialog(this, title, ToQString(artidx::Utf8Text(suggested)), types);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setDefaultSuffix(ending);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::fileSelected, this,
            [chosen](const QString& file) { chosen(artidx::PathFromUtf8(file.toStdString())); });
    // The lists have the keys again once the dialog is gone.
    connect(dialog, &QDialog::finished, this, [this] { FocusLists(); });
    dialog->open();
    return dialog;
}

void TForm1::AskPatchFile(const std::filesystem::path& suggested)
{
    AskNewFile(tr("Save as Patch"), tr("Patches (*.aip);;All files (*)"), QStringLiteral("aip"), suggested,
               [this](const std::filesystem::path& file) { session_.SavePatchAs(file); });
}

bool TForm1::Confirm(const std::string& question)
{
    return QMessageBox::question(this, QStringLiteral("artidx-compare"), ToQString(question)) == QMessageBox::Yes;
}

artidx::SaveAnswer TForm1::AskToSave(const std::string& question)
{
    switch (QMessageBox::question(this, QStringLiteral("artidx-compare"), ToQString(question),
                                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save)) {
    case QMessageBox::Save: return artidx::SaveAnswer::Save;
    case QMessageBox::Discard: return artidx::SaveAnswer::Discard;
    default: return artidx::SaveAnswer::Cancel;
    }
}

void TForm1::CloseWindow()
{
    // After the save's own dialog has gone, as a close asked for from the keyboard would.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void TForm1::ShowText(const std::string& title, const std::string& text)
{
    QMessageBox::information(this, ToQString(title), ToQString(text));
    FocusLists();
}

void TForm1::MakeMenuBar()
{
    for (const artidx::BarMenu& bar : artidx::MenuBar()) {
        QMenu* menu = menuBar_->addMenu(ToQString(artidx::Tr("Commands", bar.title)));
        // Each entry says its key, which the window's own action carries, and its state now.
        connect(menu, &QMenu::aboutToShow, this, [this, menu, &bar] {
            menu->clear();
            for (const artidx::MenuEntry& shown :
                 artidx::EntriesOf(bar, [this](artidx::Command command) { return session_.State(command); })) {
                if (!shown.command) {
                    menu->addSeparator();
                    continue;
                }
                const artidx::CommandInfo& info = artidx::InfoOf(*shown.command);
                // The key in the entry's text: the window's own action takes it, and no second
                // shortcut makes it ambiguous.
                const QString text = info.keys.empty()
                                         ? Label(info)
                                         : Label(info) + QLatin1Char('\t')
                                               + QtKeys(info.keys.front()).toString(QKeySequence::NativeText);
                QAction* entry = menu->addAction(
                    text, this, [this, command = *shown.command] { Run(command, QApplication::focusWidget()); });
                entry->setCheckable(info.checkable);
                entry->setChecked(shown.state.checked);
                entry->setEnabled(shown.state.enabled);
            }
        });
        // The entries are there before the menu first opens, for the keys the bar shows.
        emit menu->aboutToShow();
    }
}

void TForm1::FocusLists()
{
    const QWidget* focus = QApplication::focusWidget();
    if (focus != ListBox1 && focus != ListBox2 && focus != Memo1)
        ListBox1->setFocus();
}

void TForm1::AskPairFile(const std::string& title, const std::filesystem::path& suggested)
{
    QFileDialog* dialog =
        AskNewFile(ToQString(title), tr("Index files (*.mul);;All files (*)"), QStringLiteral("mul"), suggested,
                   [this](const std::filesystem::path& file) { session_.SaveSecondSideAs(file); });
    connect(dialog, &QDialog::rejected, this, [this] { session_.SaveCancelled(); });
}

void TForm1::AskPatchToOpen(const std::filesystem::path& folder)
{
    auto* dialog = new QFileDialog(this, tr("Open Patch"), ToQString(artidx::Utf8Text(folder)),
                                   tr("Patches (*.aip);;All files (*)"));
    connect(dialog, &QDialog::finished, this, [this] { FocusLists(); });
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::fileSelected, this,
            [this](const QString& file) { session_.OpenPatch(artidx::PathFromUtf8(file.toStdString())); });
    dialog->open();
}

void TForm1::SaveReportAs(const QString& file, artidx::ReportFormat format)
{
    session_.SaveReportAs(artidx::PathFromUtf8(file.toStdString()), format);
}

bool TForm1::BytesShown() const { return bytes_ != nullptr && bytes_->isVisible(); }

void TForm1::ShowBytes(const artidx::SharedResult& result, std::size_t slot, const std::string& notes)
{
    if (bytes_ == nullptr) {
        bytes_ = new BytesDialog(this);
        connect(bytes_, &QDialog::finished, this, [this] {
            settings_.RememberBytesSize(bytes_->size());
            // The window and its lists have the keys again, for the next slot.
            activateWindow();
            FocusLists();
        });
    }
    const bool opening = !bytes_->isVisible();
    bytes_->ShowSlot(result, slot, notes);
    if (opening) {
        // Beside the window, at the size it had last, or whole at first.
        const QSize remembered = settings_.BytesSize();
        const QSize size = remembered.isValid() ? remembered : bytes_->sizeHint();
        const QRect frame = frameGeometry();
        // Its frame is taken to be as wide as the window's own.
        const QMargins margins = FrameMargins();
        const QSize whole = size.grownBy(margins);
        const QRect available = screen() != nullptr ? screen()->availableGeometry() : frame;
        const artidx::Box place =
            artidx::BesidePlace({frame.x(), frame.y(), frame.width(), frame.height()}, whole.width(), whole.height(),
                                {available.x(), available.y(), available.width(), available.height()});
        bytes_->resize(QSize(place.width, place.height).shrunkBy(margins));
        bytes_->move(place.x, place.y);
        bytes_->show();
        bytes_->raise();
    }
}

void TForm1::ContextMenu(QWidget* on, const QPoint& at, std::optional<std::size_t> slot)
{
    if (slot)
        session_.MenuOn(*slot);
    auto* menu = new QMenu(this);
    const artidx::MenuPlace place = on == Memo1 ? artidx::ReportMenu : artidx::ListMenu;
    for (const artidx::CommandInfo& info : artidx::Commands()) {
        const artidx::CommandState state = session_.State(info.command);
        if ((info.menus & place) == 0 || !state.shown)
            continue;
        // An entry of this menu alone: its key shows beside it, and the window's keys stay as they are.
        QAction* entry = menu->addAction(Label(info), this, [this, on, command = info.command] { Run(command, on); });
        if (!info.keys.empty())
            entry->setShortcut(QtKeys(info.keys.front()));
        entry->setShortcutContext(Qt::WidgetShortcut);
        entry->setCheckable(info.checkable);
        entry->setChecked(state.checked);
        entry->setEnabled(state.enabled);
        if (info.separatorAfter)
            menu->addSeparator();
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Lists and the report give the place in their viewport.
    auto* area = qobject_cast<QAbstractScrollArea*>(on);
    menu->popup((area != nullptr ? area->viewport() : on)->mapToGlobal(at));
}
