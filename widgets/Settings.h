#pragma once

#include <QByteArray>
#include <QSettings>
#include <QString>

#include <array>

// What the window remembers between runs: the two paths of the last compare that succeeded,
// absolute, and the window's size and place. The only file the window writes of its own.
class Settings {
public:
    Settings();

    std::array<QString, 2> Paths() const;
    void RememberPaths(const QString& first, const QString& second);
    // The data files of the last compare that took them; empty after one that did not.
    std::array<QString, 2> DataPaths() const;
    void RememberDataPaths(const QString& first, const QString& second);
    QByteArray Geometry() const;
    void RememberGeometry(const QByteArray& geometry);

    // Why the settings could not be saved, the first time only; empty otherwise.
    QString TakeFailure();

private:
    std::array<QString, 2> Pair(const QString& first, const QString& second) const;
    void RememberPair(const QString& first, const QString& second, const std::array<QString, 2>& values);
    void Save();

    QSettings settings_;
    bool failed_ = false;
    bool said_ = false;
};
