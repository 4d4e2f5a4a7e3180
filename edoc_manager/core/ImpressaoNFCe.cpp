#include "edoc_manager/core/ImpressaoNFCe.h"

#include "edoc_manager/core/ClienteManager.h"
#include "platform/core/Errors.h"
#include "platform/fiscal/DocumentosAuxiliares.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace korva::edoc_manager {

QString extrairXmlCData(const QString &resposta)
{
    QString t = resposta;
    if (t.toUpper().contains(QLatin1String("<![CDATA[<")))
        t.remove(0, 9);
    const QString fimLinha = QStringLiteral("\\\\linedelimiter]]>");
    const qsizetype k = t.indexOf(fimLinha);
    if (k >= 0)
        t.remove(k, fimLinha.size());
    const qsizetype f = t.indexOf(QLatin1String("]]>"));
    if (f >= 0)
        t.remove(f, 3);
    return t;
}

ImpressaoNFCe::ImpressaoNFCe(ClienteManager &cliente) : pasta(QDir::tempPath() + QLatin1Char('/')), m_cliente(cliente)
{
    imprimir = [](const QString &arquivo) {
        QFile f(arquivo);
        if (!f.open(QIODevice::ReadOnly))
            throw core::Exception(QString::fromUtf8("Não foi possível abrir o arquivo %1.").arg(arquivo));
        fiscal::imprimePdfDocumento(f.readAll(), QString(), QFileInfo(arquivo).fileName());
    };
}

QString ImpressaoNFCe::arquivoPdf(const QString &chave) const
{
    return pasta + chave + QStringLiteral(".pdf");
}

QString ImpressaoNFCe::arquivoXml(const QString &chave) const
{
    return pasta + chave + QStringLiteral(".xml");
}

void ImpressaoNFCe::baixaPdf(const QString &endereco, const QString &chave)
{
    // A failed download leaves no file of the key behind (an older PDF would be printed instead).
    const QString arquivo = arquivoPdf(chave);
    QFile::remove(arquivo);
    fiscal::gravaPdfDocumento(m_cliente.baixa(endereco.trimmed()), arquivo);
}

void ImpressaoNFCe::visualizaPdf(const QString &chave, bool nfe)
{
    baixaPdf(nfe ? m_cliente.get(QStringLiteral("nfe/imprime?chavenota=") + chave + QStringLiteral("&url=1&ModoImpressao=PDF"))
                 : m_cliente.get(QStringLiteral("nfce/imprime?chavenota=") + chave + QStringLiteral("&url=1")),
             chave);
    if (abrir)
        abrir(arquivoPdf(chave));
}

QString ImpressaoNFCe::ImprimirNFe_NFCeManagerEdoc(const QString &chave, bool nfe, const QString &tipoImpressao, const ParametrosImpressaoNFCe &parametros)
{
    if (chave.trimmed().isEmpty())
        return QString();
    try {
        const QString forma = parametros.formaImpressao;
        if (nfe) {
            visualizaPdf(chave, true);
            return QString();
        }
        if (forma == QLatin1String("E") && tipoImpressao == QLatin1String("R")) {
            const QString impressora = parametros.impressora.isEmpty()
                                           ? QString()
                                           : QStringLiteral("&Impressora=") + QString::fromLatin1(QUrl::toPercentEncoding(parametros.impressora));
            return m_cliente.get(QStringLiteral("nfce/imprime?ChaveNota=") + chave + QStringLiteral("&Url=0&ModoImpressao=impressora") + impressora +
                                 QStringLiteral("&quantidade=1&TextoLivre=SEGUNDA%20VIA"));
        }
        if (forma == QLatin1String("L")) {
            const QString livre = tipoImpressao == QLatin1String("R") ? QStringLiteral("&TextoLivre=SEGUNDA%20VIA") : QString();
            baixaPdf(m_cliente.get(QStringLiteral("nfce/imprime?chavenota=") + chave + QStringLiteral("&url=1") + livre), chave);
            if (imprimir)
                imprimir(arquivoPdf(chave));
            return QString();
        }
        if (forma == QLatin1String("P") && tipoImpressao == QLatin1String("R"))
            return m_cliente.post(QStringLiteral("printmanager"),
                                  {QStringLiteral("chave=") + chave, QStringLiteral("Visao=TspdNFCe"), QStringLiteral("sincronizadopm=0"),
                                   QStringLiteral("cnpj=") + QString::fromLatin1(QUrl::toPercentEncoding(parametros.cnpj)),
                                   QStringLiteral("grupo=") + QString::fromLatin1(QUrl::toPercentEncoding(parametros.grupo))});
        // E or P right after the authorisation: the server prints by itself (the TX2's printer line).
        return QString();
    } catch (const std::exception &e) {
        throw core::Exception(QString::fromUtf8(e.what()));
    }
}

QString ImpressaoNFCe::enviarEmailManager(const QString &emails, const QString &chave, bool nfe)
{
    const QString formulario = QStringLiteral("EmailDestinatario=") + emails + QStringLiteral("\r\nChaveNota=") + chave;
    return m_cliente.postCorpo(nfe ? QStringLiteral("nfe/email") : QStringLiteral("nfce/email"), QUrl::toPercentEncoding(formulario));
}

QString ImpressaoNFCe::consultarXmlDestinatario(const QString &chave, bool nfe)
{
    const QString inicio = nfe ? QStringLiteral("nfe/consulta?&Campos=xmldestinatario&Visao=TspdNFe&Filtro=chave=")
                               : QStringLiteral("nfce/consulta?&Campos=xmldestinatario&Visao=TspdNFCe&Filtro=chave=");
    const QString resposta = m_cliente.get(inicio + chave + QStringLiteral("+and+situacao=AUTORIZADA&Limite=100&Inicio=0&Ordem=handle desc"));
    validaException(resposta, m_cliente.delimitador());
    return extrairXmlCData(resposta);
}

QString ImpressaoNFCe::gravaXml(const QString &chave, const QString &xml) const
{
    const QString arquivo = arquivoXml(chave);
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        throw core::Exception(QString::fromUtf8("Não foi possível gravar o arquivo %1.").arg(arquivo));
    f.write(xml.toUtf8());
    if (!xml.endsWith(QLatin1Char('\n')))
        f.write("\n");
    return arquivo;
}

} // namespace korva::edoc_manager
