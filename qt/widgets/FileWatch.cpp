#include "FileWatch.h"

#include "behaviour/Watch.h"

#include <QFileInfo>

FileWatch::FileWatch(QObject* parent)
    : QObject(parent)
{
    settle_.setSingleShot(true);
    settle_.setInterval(artidx::SettleMilliseconds);
    connect(&settle_, &QTimer::timeout, this, &FileWatch::Settled);
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &FileWatch::Changed);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &FileWatch::Changed);
}

void FileWatch::Watch(const QStringList& files)
{
    files_ = files;
    QStringList wanted;
    for (const QString& file : files) {
        wanted.push_back(file);
        wanted.push_back(QFileInfo(file).absolutePath());
    }
    QStringList stale;
    for (const QString& path : watcher_.files() + watcher_.directories()) {
        if (!wanted.contains(path))
            stale.push_back(path);
    }
    if (!stale.isEmpty())
        watcher_.removePaths(stale);
    Rewatch();
}

void FileWatch::Changed()
{
    Rewatch();
    settle_.start();
}

void FileWatch::Rewatch()
{
    const QStringList watched = watcher_.files() + watcher_.directories();
    for (const QString& file : files_) {
        const QFileInfo info(file);
        const QString folder = info.absolutePath();
        if (!watched.contains(folder) && QFileInfo(folder).isDir())
            watcher_.addPath(folder);
        // A file renamed over, or moved away and back, is a new file to watch.
        if (info.isFile() && !watched.contains(file))
            watcher_.addPath(file);
    }
}
