/*
 * Works out where an exported invoice XML belongs below a base folder and writes it there at most
 * once. caminhoExportacaoXml checks the invoice's data and hands the parts to caminhoAbaixoDe,
 * which judges names and path purely as text and answers a refusal with an empty path.
 * gravaXmlExportado then works on the real disk, where links can lead elsewhere, and raises errors
 * instead. A caller therefore has to test for the empty path before it writes.
 */
#include "entry_invoice/core/ExportacaoXml.h"

#include "entry_invoice/core/DocumentosDestinados.h"
#include "platform/core/Errors.h"
#include "platform/fiscal/IdentificacaoFiscal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace korva::entry_invoice {

using namespace korva;

bool nomeArquivoSimples(const QString &nome)
{
    if (nome.isEmpty() || nome == QLatin1String(".") || nome == QLatin1String(".."))
        return false;
    for (const QChar c : nome)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.category() == QChar::Other_Control)
            return false;
    return true;
}

QString caminhoAbaixoDe(const QString &base, const QStringList &partes)
{
    if (base.trimmed().isEmpty() || partes.isEmpty())
        return {};
    const QString raiz = QDir::cleanPath(QDir(base.trimmed()).absolutePath());
    QString caminho = raiz;
    for (const QString &p : partes) {
        if (!nomeArquivoSimples(p))
            return {};
        caminho += QLatin1Char('/') + p;
    }
    caminho = QDir::cleanPath(caminho);
    // The closing slash makes the comparison stop at a folder boundary: with base /dados/xml, a
    // path in /dados/xml2 does not match. A base that is the root already ends in a slash and gets
    // no second one.
    const QString prefixo = raiz.endsWith(QLatin1Char('/')) ? raiz : raiz + QLatin1Char('/');
    if (!caminho.startsWith(prefixo))
        return {};
    return caminho;
}

QString caminhoExportacaoXml(const QString &caminhoBase, const QString &cgc, const QDate &dataEntrada, const QString &chave)
{
    const QString cnpj = fiscal::documentoSemMascara(cgc);
    // The CNPJ may be stored with its punctuation ("11.222.333/0001-81", "12.ABC.345/01DE-35"); anything else in it is
    // not a CNPJ.
    static const QRegularExpression cgcValido(QStringLiteral("^[A-Z0-9]{2}\\.?[A-Z0-9]{3}\\.?[A-Z0-9]{3}/?[A-Z0-9]{4}-?[0-9]{2}$"));
    if (cnpj.isEmpty() || !cgcValido.match(cgc.trimmed()).hasMatch() || !dataEntrada.isValid() || !fiscal::formatoChaveAcesso(chave))
        return {};
    return caminhoAbaixoDe(caminhoBase, {cnpj, dataEntrada.toString(QStringLiteral("yyyy-MM")), QStringLiteral("NF") + chave + QStringLiteral(".xml")});
}

namespace {

// Creates the folders of `pasta` below `base` one by one, refusing one that is (or leads through) a link to
// somewhere outside the base: the path's text may stay inside while a link takes the file elsewhere.
void criaPastasAbaixoDe(const QString &base, const QString &pasta)
{
    const QString raiz = QFileInfo(base).canonicalFilePath();
    if (raiz.isEmpty())
        throw core::Error(QStringLiteral("A pasta de destino \"%1\" não existe.").arg(base));
    const QString prefixo = raiz.endsWith(QLatin1Char('/')) ? raiz : raiz + QLatin1Char('/');
    const QString inicio = QDir::cleanPath(QDir(base).absolutePath());
    // The remainder is cut by length alone, so `pasta` must begin with the absolute form of
    // `base`, as the paths built by caminhoAbaixoDe do.
    const QString resto = QDir::cleanPath(pasta).mid(inicio.size());
    QString atual = inicio;
    for (const QString &parte : resto.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        atual += QLatin1Char('/') + parte;
        const QFileInfo info(atual);
        // A link whose target is missing does not "exist" but is a symlink: mkdir is skipped and
        // the empty canonical path below refuses it.
        if (!info.exists() && !info.isSymLink() && !QDir().mkdir(atual))
            throw core::Error(QStringLiteral("Não foi possível criar a pasta ") + atual);
        const QString real = QFileInfo(atual).canonicalFilePath();
        if (real.isEmpty() || !QString(real + QLatin1Char('/')).startsWith(prefixo) || !QFileInfo(real).isDir())
            throw core::Error(QStringLiteral("A pasta \"%1\" leva para fora da pasta de destino \"%2\"; o XML não foi gravado.").arg(atual, base));
    }
}

} // namespace

ResultadoGravacaoXml gravaXmlExportado(const QString &arquivo, const QByteArray &conteudo, const QString &base)
{
    const QString pasta = QFileInfo(arquivo).absolutePath();
    if (!base.isEmpty())
        criaPastasAbaixoDe(base, pasta);
    else if (!QDir().mkpath(pasta))
        throw core::Error(QStringLiteral("Não foi possível criar a pasta ") + pasta);
    QFile f(arquivo);
    // Tested before exists(), which follows a link and would report on its target.
    if (QFileInfo(arquivo).isSymLink())
        throw core::Error(QStringLiteral("O arquivo \"%1\" é um atalho; o XML não foi gravado.").arg(arquivo));
    if (f.exists())
        return ResultadoGravacaoXml::Existente;
    // NewOnly: a file that appeared meanwhile is not overwritten either.
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        if (f.exists())
            return ResultadoGravacaoXml::Existente;
        throw core::Error(QStringLiteral("Não foi possível gravar o arquivo ") + arquivo);
    }
    // A half-written file is removed; left in place, the next export would find it and answer
    // Existente as if the XML had been stored.
    if (f.write(conteudo) != conteudo.size() || !f.flush()) {
        f.close();
        f.remove();
        throw core::Error(QStringLiteral("Não foi possível gravar o arquivo ") + arquivo);
    }
    f.close();
    return ResultadoGravacaoXml::Gravado;
}

} // namespace korva::entry_invoice
