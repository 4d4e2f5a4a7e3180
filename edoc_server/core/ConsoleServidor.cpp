/*
 * Holds the console's helpers: small queries on invoices and coupons, the translation of the
 * server's mode words into codes, and the reading of its answers. The functions keep no state;
 * they take the connection or client from the caller, except the coupon queries, which use the
 * global library data module. Answers are passed through validaException before their fields are
 * read, so that an error text is not taken for data. The cutting functions give empty texts for
 * incomplete input, and callers must treat an empty XML as none.
 */
#include "edoc_server/core/ConsoleServidor.h"

#include "edoc_manager/core/ClienteManager.h"
#include "edoc_manager/core/ConsultasEdoc.h"
#include "edoc_manager/core/ParametrosEdoc.h"
#include "globals/U_Datamodule_Library.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/fiscal/EsquemaNacional.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringList>

namespace korva::edoc_server {

namespace db = korva::db;

QString SQLParametrosVendas()
{
    return edoc_manager::SQLParametrosVendasEdoc();
}

bool visaoDocumentoTerceiro(const QString &identificador, const QVariant &importada)
{
    // Both conditions are needed: the entry-invoice window also opens invoices that were not
    // imported, and those do not get this view. The flag is compared as text, so a number 1 and a
    // "1" with spaces both match, and a null does not.
    return identificador == IdentificadorNotaEntrada && importada.toString().trimmed() == QLatin1String("1");
}

QString rotuloImpressaoDfe(const QString &especie)
{
    // Any kind other than CTE, an empty one included, gets the NF-e caption.
    return especie.trimmed().toUpper() == QLatin1String("CTE") ? QStringLiteral("DACTE") : QStringLiteral("DANFE");
}

QString tituloAbaDfe(const QString &especie)
{
    return especie.trimmed().toUpper() == QLatin1String("CTE") ? QStringLiteral(" CTe ") : QStringLiteral(" NFe ");
}

QString carregarModoOperacao(edoc_manager::ClienteManager &cliente)
{
    // Errors are raised to the caller and not turned into a default mode, so an unreachable server
    // is not mistaken for normal emission.
    const QString resposta = cliente.get(QStringLiteral("nfe/modo?getconfig"));
    edoc_manager::validaException(resposta, cliente.delimitador());
    return valorConfiguracao(resposta, QStringLiteral("ModoOperacao"));
}

QList<ModoEmissao> modosNFe(const QString &svc)
{
    // Decides the third entry alone: "svc-an" gives SVC-AN with code 6, while an empty or unknown
    // value gives SVC-RS with code 7. The list thus offers one of the two contingency services,
    // never both.
    const bool an = svc.trimmed().toUpper() == QLatin1String("SVC-AN");
    return {{QStringLiteral("Normal"), 1},
            {QStringLiteral("FS-DA"), 5},
            an ? ModoEmissao{QStringLiteral("SVC-AN"), 6} : ModoEmissao{QStringLiteral("SVC-RS"), 7},
            {QStringLiteral("EPEC"), 4}};
}

QString descricaoFSDADesabilitado()
{
    return QStringLiteral("FS-DA (Desabilitado)");
}

int codigoModoOperacao(const QString &modo)
{
    // Removing the hyphens lets one comparison cover both spellings: "svc-an" and "SVCAN" both
    // become SVCAN and give 6. The codes must agree with those of modosNFe.
    const QString m = modo.trimmed().toUpper().remove(QLatin1Char('-'));
    if (m == QLatin1String("EPEC"))
        return 4;
    if (m == QLatin1String("FSDA") || m == QLatin1String("FS"))
        return 5;
    if (m == QLatin1String("SVCAN"))
        return 6;
    if (m == QLatin1String("SVCRS"))
        return 7;
    return 1;
}

QString mensagemFalhaComunicacao(const QString &erro)
{
    return QStringLiteral("Atenção! Falha de comunicação com o Manager eDoc! Verifique se ele está ativo. [") + erro + QLatin1Char(']');
}

QVariant retornaTipoDocumentoNota(db::Connection &conexao, double idNotaFiscal)
{
    return conexao.scalar(QStringLiteral("SELECT TIPO_DOCUMENTO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :NOTA"),
                          db::Params{}.set(QStringLiteral("NOTA"), idNotaFiscal, db::ParamType::Float));
}

double empresaNotaFiscal(db::Connection &conexao, double idNotaFiscal)
{
    return conexao
        .scalar(QStringLiteral("SELECT CODIGO_EMPRESA FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :NOTA"),
                db::Params{}.set(QStringLiteral("NOTA"), idNotaFiscal, db::ParamType::Float))
        .toDouble();
}

QString retornaModeloNota(db::Connection &conexao, double idNotaFiscal)
{
    return edoc_manager::buscarModeloDocumentoNFe(conexao, idNotaFiscal);
}

QString retornaModeloCupom(double idCupom)
{
    // Coupons are read through the global data module, so it and its connection must exist before
    // this is called.
    return globals::DataModule_Library->DBXConnection->connection()
        .scalar(QStringLiteral("SELECT M.CODIGO FROM KORVA_PDV.MODELO_DOCUMENTO_EFD M JOIN KORVA_PDV.CUPOM C "
                               "ON C.ID_MODELO_DOCUMENTO_EFD = M.ID_MODELO_DOCUMENTO_EFD WHERE C.ID_CUPOM = :CUPOM"),
                db::Params{}.set(QStringLiteral("CUPOM"), idCupom, db::ParamType::Float))
        .toString();
}

double empresaCupom(double idCupom)
{
    return globals::DataModule_Library->DBXConnection->connection()
        .scalar(QStringLiteral("SELECT CODIGO_EMPRESA FROM KORVA_PDV.CUPOM WHERE ID_CUPOM = :CUPOM"),
                db::Params{}.set(QStringLiteral("CUPOM"), idCupom, db::ParamType::Float))
        .toDouble();
}

QString GetNomeDiretorioTemp()
{
    QString pasta = QDir::toNativeSeparators(QDir::tempPath());
    // The path usually comes without a final separator, but a root folder already ends in one,
    // which must not be doubled.
    if (!pasta.isEmpty() && !pasta.endsWith(QDir::separator()))
        pasta += QDir::separator();
    return pasta;
}

QString extraiXmlCData(const QString &campo, const QString &tagFinal)
{
    // The braces select the overload that takes a list; without them the function would call
    // itself without end.
    return extraiXmlCData(campo, {tagFinal});
}

QString extraiXmlCData(const QString &campo, std::initializer_list<QString> tagsFinais)
{
    // Drops the first 9 characters without checking them, so the field must begin with the CDATA
    // opening. Text shorter than that leaves nothing to search.
    const QString resto = campo.mid(9);
    qsizetype corte = -1;
    for (const QString &tag : tagsFinais) {
        const qsizetype fim = resto.indexOf(tag);
        // Compares the ends of the tags, not their starts. In "<a/></x></y>" the tag "</x>" ends
        // at 8 and "</y>" at 12, so the cut is at 8 whatever the order of the list.
        if (fim >= 0 && (corte < 0 || fim + tag.size() < corte))
            corte = fim + tag.size();
    }
    return corte < 0 ? QString() : resto.left(corte);
}

QString problemaXmlAutorizado(const QString &xml, const QString &raiz, const QString &chave)
{
    // A root other than cteProc and mdfeProc is checked as an NF-e.
    const fiscal::DocumentoEsquema tipo = raiz == QLatin1String("cteProc")    ? fiscal::DocumentoEsquema::CTe
                                          : raiz == QLatin1String("mdfeProc") ? fiscal::DocumentoEsquema::MDFe
                                                                              : fiscal::DocumentoEsquema::NFe;
    const QString documento = raiz == QLatin1String("cteProc") ? QStringLiteral("CT-e") : raiz == QLatin1String("mdfeProc") ? QStringLiteral("MDF-e") : QStringLiteral("NF-e");
    QString erros;
    try {
        // An error raised during the check becomes the reason itself, so a document that could not
        // be checked is reported as a problem and not passed as good.
        erros = fiscal::errosProcessadoNacional(xml.toUtf8(), tipo, chave.trimmed(), fiscal::pastaEsquemasNacionais());
    } catch (const core::Error &e) {
        erros = e.message();
    }
    if (erros.isEmpty())
        return erros;
    // The three texts are given to one arg call, so a "%1" that happens to occur in the error text
    // is not replaced in its turn.
    return QString::fromUtf8("O XML autorizado que o Manager eDoc entregou para a %1 %2 não foi gravado: %3 Consulte o documento novamente (Resolve) "
                             "para buscar o XML correto.")
        .arg(documento, chave.trimmed(), erros);
}

QString consultarXmlCancelamentoNFe(edoc_manager::ClienteManager &cliente, const QString &chave)
{
    try {
        const QString resposta =
            cliente.get(QStringLiteral("nfe/consulta?limite=1&Campos=xmlcancdestinatario&Visao=TspdNFe&Filtro=chave=") + chave.trimmed());
        // Raises inside the try, so an error answer ends in the catch below and gives an empty
        // text like a failed connection.
        edoc_manager::validaException(resposta, cliente.delimitador());
        // The processed cancellation event; a server of the older layout answers its own procCancNFe.
        return extraiXmlCData(resposta, {QStringLiteral("</procEventoNFe>"), QStringLiteral("</procCancNFe>")});
    } catch (const std::exception &) {
        // The XML is a copy for the record: without it the cancellation still stands.
        return {};
    }
}

RetornoCancelamentoCTe leRetornoCancelamentoCTe(const QString &retorno, const QString &delimitador)
{
    // Each cut takes a field and its delimiter; a missing delimiter gives an empty field and leaves the text.
    QString resto = retorno;
    const auto corta = [&]() {
        // An empty delimiter counts as missing, because indexOf would find it at position 0 and
        // the cut would take nothing.
        const qsizetype i = delimitador.isEmpty() ? -1 : resto.indexOf(delimitador);
        if (i < 0)
            return QString();
        const QString campo = resto.left(i);
        resto = resto.mid(i + delimitador.size());
        return campo;
    };
    RetornoCancelamentoCTe r;
    // The order of the cuts is the order of the fields. With "|", "351|135|Evento registrado"
    // gives protocol 351, status 135 and the rest as message. An answer with no delimiter leaves
    // both fields empty and becomes the message whole, so aceito() is false and the text can still
    // be shown.
    r.protocolo = corta();
    r.status = corta();
    r.mensagem = resto;
    return r;
}

} // namespace korva::edoc_server
