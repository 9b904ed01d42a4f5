/*
 * Supplies the program's title, version and German locale, and loads Qt's own texts in German into
 * the application.
 */
#include "gui/translations.h"
#include "core/programclock.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

QString ProgramTitle()
{
    return QStringLiteral("Ostrel Regatta Scoring");
}

QString ProgramVersion()
{
    return QStringLiteral(ZRG_PROGRAM_VERSION);
}

QTranslator* InstallGermanQtTranslations(QCoreApplication& app)
{
    // Owned by the application, so the texts stay translated for the whole run.
    auto* translator = new QTranslator(&app);
    // The search falls back from the full locale to the language alone, so qtbase_de.qm is enough.
    if (!translator->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // Otherwise the application would keep the empty translator until it ends.
        delete translator;
        return nullptr;
    }
    QCoreApplication::installTranslator(translator);
    return translator;
}

QLocale ProgramLocale()
{
    return GermanLocale();
}
