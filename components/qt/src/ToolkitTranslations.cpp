// ToolkitTranslations: Qt's qtbase_<language>.qm from its translations folder, which Debian's
// qt6-translations-l10n fills; Qt itself loads none of them.
#include "ToolkitTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

namespace components::qt {

void InstallToolkitTranslations() {
    // Looked for once per application, found or not: every dialog asks for the platform.
    static QPointer<QCoreApplication> lookedFor;
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr || lookedFor == application) {
        return;
    }
    lookedFor = application;
    // Owned by the application, so it goes with it.
    auto* translator = new QTranslator(application);
    if (translator->load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator);
    } else {
        delete translator;
    }
}

} // namespace components::qt
