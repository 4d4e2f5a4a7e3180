#include "edoc_server/core/ConsoleServidor.h"

#include "edoc_manager/core/ClienteManager.h"
#include "globals/U_Datamodule_Library.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringList>

namespace korva::edoc_server {

namespace db = korva::db;

QString SQLParametrosVendas()
{
    return QStringLiteral("SELECT COALESCE(V.UTILIZA_NFE, 0) UTILIZA_NFE FROM KORVA_VEN.PARAMETROS V WHERE V.CODIGO_EMPRESA = :CODIGO_EMPRESA");
}

bool visaoDocumentoTerceiro(const QString &identificador, const QVariant &importada)
{
    return identificador == IdentificadorNotaEntrada && importada.toString().trimmed() == QLatin1String("1");
}

QString rotuloImpressaoDfe(const QString &especie)
{
    return especie.trimmed().toUpper() == QLatin1String("CTE") ? QStringLiteral("DACTE") : QStringLiteral("DANFE");
}

QString tituloAbaDfe(const QString &especie)
{
    return especie.trimmed().toUpper() == QLatin1String("CTE") ? QStringLiteral(" CTe ") : QStringLiteral(" NFe ");
}

QString valorConfiguracao(const QString &resposta, const QString &nome)
{
    for (const QString &linha : resposta.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts)) {
        const qsizetype igual = linha.indexOf(QLatin1Char('='));
        if (igual > 0 && linha.left(igual).trimmed().compare(nome, Qt::CaseInsensitive) == 0)
            return linha.mid(igual + 1).trimmed();
    }
    return {};
}

QString carregarModoOperacao(edoc_manager::ClienteManager &cliente)
{
    const QString resposta = cliente.get(QStringLiteral("nfe/modo?getconfig"));
    edoc_manager::validaException(resposta, cliente.delimitador());
    return valorConfiguracao(resposta, QStringLiteral("ModoOperacao"));
}

QList<ModoEmissao> modosNFe()
{
    return {{QStringLiteral("Normal"), 1}, {QStringLiteral("EPEC"), 4}, {QStringLiteral("FS-DA"), 5}, {QStringLiteral("SVC-AN"), 6},
            {QStringLiteral("SVC-RS"), 7}};
}

int codigoModoOperacao(const QString &modo)
{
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

bool verificaGuiaRecolhimento(db::Connection &conexao, double idOrdemCompraGado, double codigoEmpresa)
{
    const QVariant informa = conexao.scalar(
        QStringLiteral("SELECT COALESCE(INFORMAR_GUIA_RECOLHIMENTO, 0) FROM KORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO WHERE CODIGO_EMPRESA = :EMPRESA"),
        db::Params{}.set(QStringLiteral("EMPRESA"), codigoEmpresa, db::ParamType::Float));
    if (informa.toInt() != 1)
        return false;
    return conexao
               .scalar(QStringLiteral("SELECT COUNT(NUMERO_GUIA) FROM KORVA_PEC.ORDEM_COMPRA_GUIA_REC_ICMS WHERE ID_ORDEM_COMPRA_GADO = :ORDEM"),
                       db::Params{}.set(QStringLiteral("ORDEM"), idOrdemCompraGado, db::ParamType::Float))
               .toInt() > 0;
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
    if (!pasta.isEmpty() && !pasta.endsWith(QDir::separator()))
        pasta += QDir::separator();
    return pasta;
}

QString extraiXmlCData(const QString &campo, const QString &tagFinal)
{
    const QString resto = campo.mid(9);
    const qsizetype fim = resto.indexOf(tagFinal);
    return fim < 0 ? QString() : resto.left(fim + tagFinal.size());
}

QString consultarXmlCancelamentoNFe(edoc_manager::ClienteManager &cliente, const QString &chave)
{
    try {
        const QString resposta =
            cliente.get(QStringLiteral("nfe/consulta?limite=1&Campos=xmlcancdestinatario&Visao=TspdNFe&Filtro=chave=") + chave.trimmed());
        edoc_manager::validaException(resposta, cliente.delimitador());
        return extraiXmlCData(resposta, QStringLiteral("</procCancNFe>"));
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
        const qsizetype i = delimitador.isEmpty() ? -1 : resto.indexOf(delimitador);
        if (i < 0)
            return QString();
        const QString campo = resto.left(i);
        resto = resto.mid(i + delimitador.size());
        return campo;
    };
    RetornoCancelamentoCTe r;
    r.protocolo = corta();
    r.status = corta();
    r.mensagem = resto;
    return r;
}

} // namespace korva::edoc_server
