#include <QApplication>
#include <QLabel>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tilvane"));
    QApplication::setOrganizationDomain(QStringLiteral("vantor.local"));

    QLabel window(QStringLiteral("Tilvane"));
    window.setAlignment(Qt::AlignCenter);
    window.resize(640, 400);
    window.show();
    return app.exec();
}
