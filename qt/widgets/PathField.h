#pragma once

#include <QLineEdit>
#include <QStringList>

class QFileDialog;

// A field for a file's path that completes folder and file names as they are typed, opens a
// file dialog from its browse button or F4, takes dropped files, and understands pasted path
// forms ("quoted", file:// URLs, ~/).
class PathField final : public QLineEdit {
    Q_OBJECT

public:
    explicit PathField(QWidget* parent = nullptr);

    // The path the text means, as the user pasted or typed it.
    QString PathText() const;

    void Browse();
    QFileDialog* BrowseDialog() const { return browse_; }

signals:
    // Two or more files were dropped on the field; the window takes them for both sides.
    void FilesDropped(const QStringList& files);
    // Enter was pressed in the field, not to take a completion.
    void Submitted();

protected:
    bool event(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QFileDialog* browse_ = nullptr;
};

// The local files a drag carries, in their native form.
QStringList LocalFiles(const class QMimeData* data);
// The path a field's text means, in Qt's form.
QString PathTextAsMeant(const QString& text);
