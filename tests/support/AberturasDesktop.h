#pragma once

// The files a test's code asks the desktop to open (QDesktopServices), caught instead of opened, for as long as
// the object lives.

#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QUrl>

namespace korva::test {

class AberturasDesktop : public QObject
{
    Q_OBJECT
public:
    AberturasDesktop() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "abre"); }
    ~AberturasDesktop() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

    QList<QUrl> abertos;

public Q_SLOTS:
    void abre(const QUrl &url) { abertos << url; }
};

} // namespace korva::test
