#include <QApplication>
#include <QStyleFactory>

#include "ui/Form1/Form1.h"
#include "ui/WindowIcon.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(varenko::ui::programName());
    QApplication::setApplicationVersion(QStringLiteral(VARENKO_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("varenko"));
    // One look on every desktop, the one the layout was checked with.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setWindowIcon(varenko::ui::programIcon());
    // The letters the layout was made with, whatever fonts the system has.
    varenko::ui::loadFonts();
    // The program ends when the main window closes, even with the enlarged view open.
    QApplication::setQuitOnLastWindowClosed(false);

    varenko::ui::Form1 form1;
    QObject::connect(&form1, &varenko::ui::Form1::exitRequested, &app, &QApplication::quit,
                     Qt::QueuedConnection);
    form1.show();
    return app.exec();
}
