#include "entry_invoice/core/ExportacaoXml.h"

#include "entry_invoice/core/DocumentosDestinados.h"
#include "platform/core/Errors.h"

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
    const QString prefixo = raiz.endsWith(QLatin1Char('/')) ? raiz : raiz + QLatin1Char('/');
    if (!caminho.startsWith(prefixo))
        return {};
    return caminho;
}

QString caminhoExportacaoXml(const QString &caminhoBase, const QString &cgc, const QDate &dataEntrada, const QString &chave)
{
    static const QRegularExpression chaveValida(QStringLiteral("^[0-9]{44}$"));
    const QString cnpj = ApenasDigitos(cgc);
    // The CNPJ may be stored with its punctuation ("11.222.333/0001-81"); anything else in it is not a CNPJ.
    static const QRegularExpression cgcValido(QStringLiteral("^[0-9]{2}\\.?[0-9]{3}\\.?[0-9]{3}/?[0-9]{4}-?[0-9]{2}$"));
    if (cnpj.isEmpty() || !cgcValido.match(cgc.trimmed()).hasMatch() || !dataEntrada.isValid() || !chaveValida.match(chave).hasMatch())
        return {};
    return caminhoAbaixoDe(caminhoBase, {cnpj, dataEntrada.toString(QStringLiteral("yyyy-MM")), QStringLiteral("NF") + chave + QStringLiteral(".xml")});
}

ResultadoGravacaoXml gravaXmlExportado(const QString &arquivo, const QByteArray &conteudo)
{
    const QString pasta = QFileInfo(arquivo).absolutePath();
    if (!QDir().mkpath(pasta))
        throw core::Error(QStringLiteral("Não foi possível criar a pasta ") + pasta);
    QFile f(arquivo);
    if (f.exists())
        return ResultadoGravacaoXml::Existente;
    // NewOnly: a file that appeared meanwhile is not overwritten either.
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        if (f.exists())
            return ResultadoGravacaoXml::Existente;
        throw core::Error(QStringLiteral("Não foi possível gravar o arquivo ") + arquivo);
    }
    if (f.write(conteudo) != conteudo.size() || !f.flush()) {
        f.close();
        f.remove();
        throw core::Error(QStringLiteral("Não foi possível gravar o arquivo ") + arquivo);
    }
    f.close();
    return ResultadoGravacaoXml::Gravado;
}

} // namespace korva::entry_invoice
