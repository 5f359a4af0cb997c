#pragma once

#include <QHash>
#include <QObject>
#include <QSettings>
#include <QString>
#include <memory>
#include <optional>

namespace Vellumory::Platform {

// The per-user defaults store: typed values under plain keys, kept in an INI file at
// $XDG_CONFIG_HOME/Vellumory/Vellumory.conf. Absent keys read as none, 0 or false.
class Defaults
{
public:
    // The one store of the process, opened on first use at FilePath().
    static Defaults& Standard();

    // A store kept in the file at path, which is for this user alone: a missing folder is made
    // readable by the owner only, and so are the file and its own folder. A path that is there
    // but no regular file (a folder, a pipe, a device) is neither read nor written: the store
    // then starts empty and lives in memory, and a warning goes to standard error.
    explicit Defaults(const QString& path);
    ~Defaults();

    std::optional<QString> String(const QString& key) const;
    float Float(const QString& key) const;
    qint64 Integer(const QString& key) const;
    bool Bool(const QString& key) const;

    // Writing a text of none removes the key.
    void SetString(const QString& key, const std::optional<QString>& value);
    void SetFloat(const QString& key, float value);
    void SetInteger(const QString& key, qint64 value);
    void SetBool(const QString& key, bool value);
    void Remove(const QString& key);

    // Writes every change to disk and takes in changes made by others. It never waits for the
    // file's lock: while another process holds it, the changes stay for the next call, and
    // standard error says so.
    void Synchronize();

    // Removes every key and writes the empty store to disk, so a test starts from a fresh store.
    void Clear();

    // The path of the INI file: $XDG_CONFIG_HOME (default ~/.config)/Vellumory/Vellumory.conf.
    static QString FilePath();

private:
    QVariant Value(const QString& key) const;
    bool LockIsFree();

    // Null while the store lives in memory_.
    std::unique_ptr<QSettings> settings_;
    QHash<QString, QVariant> memory_;
    // Takes QSettings' own syncs from the event loop to Synchronize.
    std::unique_ptr<QObject> syncRequests_;
    QString lockPath_;
    bool lockHeldReported_ = false;
};

} // namespace Vellumory::Platform
