/*
 * Writes a stored attachment to a private temporary folder and opens it with a replaceable viewer
 * or the desktop. AbreAnexoTemporario first reduces the stored name to a plain file name, then
 * refuses program and script types, and after that touches the disk. The folders are kept in a
 * shared list, so a file outlives the call that opened it.
 */
#include "globals/AnexoTemporario.h"

#include "globals/ErroRotina.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>
#include <vector>

namespace korva::globals {

namespace {

// Empty until SetVisualizadorArquivo fills it; an empty viewer means the desktop opens the file.
VisualizadorArquivo &visualizador()
{
    static VisualizadorArquivo v;
    return v;
}

// The private folders of this run, removed with the module.
std::vector<std::unique_ptr<QTemporaryDir>> &pastas()
{
    static std::vector<std::unique_ptr<QTemporaryDir>> p;
    return p;
}

bool abrePelaPlataforma(const QString &caminho)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(caminho));
}

} // namespace

VisualizadorArquivo SetVisualizadorArquivo(VisualizadorArquivo novo)
{
    // The former viewer goes back to the caller, who can pass it in again to restore it.
    VisualizadorArquivo anterior = std::move(visualizador());
    visualizador() = std::move(novo);
    return anterior;
}

QString NomeSeguroAnexo(const QString &nomeArmazenado)
{
    // Only the last part of the name, whichever separator the system that stored it used.
    QString nome = nomeArmazenado;
    // lastIndexOf gives -1 when a separator is absent, so the larger result is the last separator
    // of either kind, or -1 for a plain name.
    const qsizetype barra = std::max(nome.lastIndexOf(QLatin1Char('/')), nome.lastIndexOf(QLatin1Char('\\')));
    if (barra >= 0)
        nome = nome.mid(barra + 1);
    // Other characters become underscores: "docs\nota:1.pdf" ends as "nota_1.pdf".
    QString limpo;
    for (const QChar ch : nome) {
        if (ch.isLetterOrNumber() || ch == QLatin1Char(' ') || ch == QLatin1Char('.') || ch == QLatin1Char('-') || ch == QLatin1Char('_') ||
            ch == QLatin1Char('(') || ch == QLatin1Char(')'))
            limpo += ch;
        else
            limpo += QLatin1Char('_');
    }
    // No hidden file and no name the system reads as a folder; trailing dots and blanks hide the type.
    while (limpo.startsWith(QLatin1Char('.')) || limpo.startsWith(QLatin1Char(' ')))
        limpo.remove(0, 1);
    // Without this, "x.exe." would have an empty suffix and pass the type check in
    // AnexoExecutavel.
    while (limpo.endsWith(QLatin1Char('.')) || limpo.endsWith(QLatin1Char(' ')))
        limpo.chop(1);
    // Keeps the end of the name and not its start, so the extension survives the cut.
    if (limpo.size() > 120)
        limpo = limpo.right(120);
    return limpo.isEmpty() ? QStringLiteral("anexo") : limpo;
}

bool AnexoExecutavel(const QString &nome)
{
    static const QStringList tipos = {
        QStringLiteral("exe"),     QStringLiteral("com"),  QStringLiteral("bat"), QStringLiteral("cmd"),  QStringLiteral("msi"),
        QStringLiteral("msp"),     QStringLiteral("scr"),  QStringLiteral("pif"), QStringLiteral("cpl"),  QStringLiteral("dll"),
        QStringLiteral("vbs"),     QStringLiteral("vbe"),  QStringLiteral("js"),  QStringLiteral("jse"),  QStringLiteral("wsf"),
        QStringLiteral("wsh"),     QStringLiteral("hta"),  QStringLiteral("ps1"), QStringLiteral("psm1"), QStringLiteral("reg"),
        QStringLiteral("lnk"),     QStringLiteral("url"),  QStringLiteral("sh"),  QStringLiteral("bash"), QStringLiteral("zsh"),
        QStringLiteral("csh"),     QStringLiteral("ksh"),  QStringLiteral("run"),  QStringLiteral("bin"), QStringLiteral("out"),  QStringLiteral("elf"),
        QStringLiteral("so"),      QStringLiteral("desktop"), QStringLiteral("appimage"), QStringLiteral("deb"), QStringLiteral("rpm"),
        QStringLiteral("jar"),     QStringLiteral("py"),   QStringLiteral("pyw"), QStringLiteral("pl"),   QStringLiteral("rb"),
        QStringLiteral("php"),     QStringLiteral("app"),  QStringLiteral("command"), QStringLiteral("apk"), QStringLiteral("msc"),
    };
    // Looks at the last suffix in lower case, so "nota.pdf.EXE" counts as exe. The name is cleaned
    // here too, so a raw stored name can be passed.
    return tipos.contains(QFileInfo(NomeSeguroAnexo(nome)).suffix().toLower());
}

QString AbreAnexoTemporario(const QString &nomeArmazenado, const QByteArray &conteudo)
{
    const QString nome = NomeSeguroAnexo(nomeArmazenado);
    if (AnexoExecutavel(nome))
        throw ErroRotina(QStringLiteral("O anexo \"%1\" é um programa ou script e não será aberto.").arg(nome));
    // Until the folder joins the shared list, this pointer owns it, and a throw removes it with
    // any partly written file.
    auto pasta = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/korva-anexo-XXXXXX"));
    if (!pasta->isValid())
        throw ErroRotina(QStringLiteral("Não foi possível criar a pasta temporária do anexo: %1").arg(pasta->errorString()));
    QFile::setPermissions(pasta->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString caminho = pasta->filePath(nome);
    QFile arquivo(caminho);
    // NewOnly: the folder is new, but a file put there in between is never written through.
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        arquivo.write(conteudo) != conteudo.size() || !arquivo.flush())
        throw ErroRotina(QStringLiteral("Não foi possível gravar o anexo \"%1\": %2").arg(nome, arquivo.errorString()));
    arquivo.close();
    // Must come before the viewer runs: the file has to remain after this function returns, since
    // the viewer may read it later. It also remains when opening fails.
    pastas().push_back(std::move(pasta));
    const bool abriu = visualizador() ? visualizador()(caminho) : abrePelaPlataforma(caminho);
    if (!abriu)
        throw ErroRotina(QStringLiteral("Não foi possível abrir o anexo \"%1\".").arg(nome));
    return caminho;
}

} // namespace korva::globals
