#include "PathField.h"

#include "Text.h"
#include "behaviour/Paths.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QAction>
#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyle>
#include <QUrl>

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

QString PathTextAsMeant(const QString& text)
{
    return ToQString(artidx::PathTextAsMeant(text.toStdString(), QDir::homePath().toStdString()));
}

PathField::PathField(QWidget* parent)
    : QLineEdit(parent)
{
    auto* files = new QFileSystemModel(this);
    files->setRootPath(QString());
    auto* completer = new QCompleter(files, this);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    setCompleter(completer);
    // Ours sees the popup's events before the completer's own filter does.
    completer->popup()->installEventFilter(this);
    QAction* browse = addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
    browse->setToolTip(tr("Choose the file (F4)"));
    connect(browse, &QAction::triggered, this, &PathField::Browse);
    connect(this, &QLineEdit::returnPressed, this, [this] {
        if (!this->completer()->popup()->isVisible())
            emit Submitted();
    });
    setAcceptDrops(true);
}

QString PathField::PathText() const { return PathTextAsMeant(text()); }

void PathField::Browse()
{
    if (browse_ == nullptr) {
        browse_ = new QFileDialog(window(), tr("Choose an art index file"));
        browse_->setFileMode(QFileDialog::ExistingFile);
        browse_->setNameFilters({tr("Index files (*.mul *.MUL)"), tr("All files (*)")});
        connect(browse_, &QFileDialog::fileSelected, this,
                [this](const QString& file) { setText(QDir::toNativeSeparators(file)); });
    }
    const QFileInfo current(PathText());
    browse_->setDirectory(current.dir().exists() ? current.absolutePath() : QDir::homePath());
    browse_->open();
}

bool PathField::event(QEvent* event)
{
    // Ctrl+Z with nothing of the field's own to undo is the window's undo, and Ctrl+Y its redo.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool redo = key->matches(QKeySequence::Redo)
                          || key->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Y);
        if ((key->matches(QKeySequence::Undo) && !isUndoAvailable()) || (redo && !isRedoAvailable())) {
            event->ignore();
            return false;
        }
    }
    return QLineEdit::event(event);
}

void PathField::focusOutEvent(QFocusEvent* event)
{
    // The popup takes no focus of its own: losing it to the popup is no reason to close it.
    if (event->reason() != Qt::PopupFocusReason)
        completer()->popup()->hide();
    QLineEdit::focusOutEvent(event);
}

void PathField::dragEnterEvent(QDragEnterEvent* event)
{
    if (LocalFiles(event->mimeData()).isEmpty())
        return QLineEdit::dragEnterEvent(event);
    event->acceptProposedAction();
}

void PathField::dragMoveEvent(QDragMoveEvent* event)
{
    if (LocalFiles(event->mimeData()).isEmpty())
        return QLineEdit::dragMoveEvent(event);
    event->acceptProposedAction();
}

void PathField::dropEvent(QDropEvent* event)
{
    const QStringList files = LocalFiles(event->mimeData());
    if (files.isEmpty())
        return QLineEdit::dropEvent(event);
    event->acceptProposedAction();
    if (files.size() >= 2)
        emit FilesDropped(files);
    else
        setText(files.front());
}

bool PathField::eventFilter(QObject* watched, QEvent* event)
{
    QAbstractItemView* popup = completer()->popup();
    if (watched != popup)
        return QLineEdit::eventFilter(watched, event);
    // The list of names arrives late: a field that lost the focus meanwhile never opens it, so
    // that a click and the typing after it go to the control the user turned to.
    if (event->type() == QEvent::Show && !hasFocus()) {
        QMetaObject::invokeMethod(popup, &QWidget::hide, Qt::QueuedConnection);
        return false;
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QModelIndex current = popup->currentIndex();
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            popup->hide();
            // Enter on a name chosen in the list takes it, and only that: the compare waits for
            // its own Enter.
            if (current.isValid()) {
                const auto* proxy = qobject_cast<const QAbstractProxyModel*>(completer()->completionModel());
                setText(completer()->pathFromIndex(proxy != nullptr ? proxy->mapToSource(current) : current));
                return true;
            }
            // With none chosen the Enter is the field's: a file named in full is compared at once.
            if (QFileInfo(PathText()).isFile())
                emit Submitted();
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint global = mouse->globalPosition().toPoint();
        if (!popup->rect().contains(popup->mapFromGlobal(global))) {
            // A click beside the list closes it and still lands where it was aimed.
            popup->hide();
            if (QWidget* target = QApplication::widgetAt(global)) {
                // The release goes to the closed list's window, not to a button: a button aimed
                // at is clicked at once.
                for (QWidget* taker = target; taker != nullptr; taker = taker->parentWidget()) {
                    auto* button = qobject_cast<QAbstractButton*>(taker);
                    if (button != nullptr && mouse->button() == Qt::LeftButton) {
                        if (button->isEnabled()) {
                            button->setFocus(Qt::MouseFocusReason);
                            button->click();
                        }
                        return true;
                    }
                }
                // The press is sent past the popup, so the focus a click gives is given here.
                for (QWidget* taker = target; taker != nullptr; taker = taker->parentWidget()) {
                    if ((taker->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus) {
                        taker->setFocus(Qt::MouseFocusReason);
                        break;
                    }
                }
                const QPointF local = target->mapFromGlobal(mouse->globalPosition());
                QMouseEvent press(QEvent::MouseButtonPress, local, mouse->globalPosition(), mouse->button(),
                                  mouse->buttons(), mouse->modifiers());
                QApplication::sendEvent(target, &press);
            }
            return true;
        }
    }
    return QLineEdit::eventFilter(watched, event);
}
