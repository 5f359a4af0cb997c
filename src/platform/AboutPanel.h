#pragma once

// The application's standard About panel: its icon, its name and "Version" with the
// application's version, followed by the build version in parentheses when one is given. The
// panel is created on first use; closing it only hides it.

#include <QString>
#include <memory>

class QDialog;

namespace Vellumory::Platform {

class AboutPanel
{
public:
    struct Options
    {
        QString ApplicationName;
        // The build version; empty shows none.
        QString Version;
    };

    AboutPanel();
    ~AboutPanel();

    void OrderFront(const Options& options);

    // "Version 1.0.0", or "Version 1.0.0 (build)" with a build version.
    static QString VersionText(const QString& applicationVersion, const QString& buildVersion);

private:
    std::unique_ptr<QDialog> panel_;
};

} // namespace Vellumory::Platform
