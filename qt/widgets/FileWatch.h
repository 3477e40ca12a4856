#pragma once

#include <QFileSystemWatcher>
#include <QStringList>
#include <QTimer>

// Watches files, and their folders for editors that save by renaming a new file over the old
// one, and says so once they have been quiet for a moment. A file that went away and came back
// is watched again.
class FileWatch final : public QObject {
    Q_OBJECT

public:
    explicit FileWatch(QObject* parent = nullptr);

    // Watches these files from now on; those watched already stay watched throughout, so that
    // no change between two calls is missed.
    void Watch(const QStringList& files);

signals:
    // A watched file or its folder changed, and all has been quiet since.
    void Settled();

private:
    void Changed();
    void Rewatch();

    QStringList files_;
    QFileSystemWatcher watcher_;
    QTimer settle_;
};
