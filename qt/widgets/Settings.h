#pragma once

#include "behaviour/Session.h"

#include <QByteArray>
#include <QSettings>
#include <QSize>
#include <QString>

#include <array>
#include <memory>
#include <string>

// What the window remembers between runs: the two paths of the last compare that succeeded,
// absolute, and the window's size and place. The only file the window writes of its own.
class Settings final : public artidx::PathStore {
public:
    Settings();

    artidx::RememberedFiles Remembered() const override;
    void Remember(const artidx::RememberedFiles& files) override;
    QByteArray Geometry() const;
    void RememberGeometry(const QByteArray& geometry);
    // The size the bytes window had when it last closed; empty before.
    QSize BytesSize() const;
    void RememberBytesSize(const QSize& size);

    std::string TakeFailure() override;

private:
    std::array<QString, 2> Pair(const QString& first, const QString& second) const;
    void RememberPair(const QString& first, const QString& second, const std::array<QString, 2>& values);
    QString Value(const QString& key) const;
    void Save();

    std::unique_ptr<QSettings> settings_;  // none when the file is no plain file
    std::string failure_;
    bool said_ = false;
};
