#include "edoc_server/core/ConsoleServidor.h"

#include "edoc_manager/core/ClienteManager.h"
#include "platform/db/Connection.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringList>

namespace korva::edoc_server {

namespace db = korva::db;

QString SQLParametros()
{
    return QStringLiteral(
        "SELECT P.EDOC_USUARIO, P.EDOC_HOST, P.EDOC_PORTA, P.EDOC_GRUPO, P.EDOC_SENHA, P.EDOC_SERIE_SCAN, P.EDOC_MOTIVOS_CONTINGENCIA, "
        "       P.EDOC_DELIMITADOR, KORVA.SO_NUMERO(E.CGC) CNPJ, P.IMPRESSORAS_EDOC, "
        "       CASE WHEN E.UF IN ('AC', 'AL', 'AP', 'DF', 'ES', 'MG', 'PB', 'RJ', 'RN', 'RO', 'RR', 'RS', 'SC', 'SE', 'SP', 'TO') "
        "            THEN 'SVC-AN' ELSE 'SVC-RS' END SVC, "
        "       E.CODIGO_EMPRESA, COALESCE(P.IDENTIFICACAO_AMBIENTE_NFE, '2') IDENTIFICACAO_AMBIENTE_NFE, "
        "       COALESCE(P.ATIVA_CONTROLE_EPEC, 0) ATIVA_CONTROLE_EPEC, COALESCE(P.CONTROLE_EPEC_INTERVALO, 0) CONTROLE_EPEC_INTERVALO "
        "  FROM KORVA_FIS.EMPRESA E LEFT JOIN KORVA_NFE.PARAMETROS P ON P.CODIGO_EMPRESA = E.CODIGO_EMPRESA "
        " WHERE E.CODIGO_EMPRESA = :CODIGO_EMPRESA");
}

QString SQLParametrosVendas()
{
    return QStringLiteral("SELECT COALESCE(V.UTILIZA_NFE, 0) UTILIZA_NFE FROM KORVA_VEN.PARAMETROS V WHERE V.CODIGO_EMPRESA = :CODIGO_EMPRESA");
}

QString SQLNotasDestinadas()
{
    return QStringLiteral(
        "SELECT N.SEQUENCIAL_NOTA_ENTRADA, N.ID_NOTA_FISCAL, N.CODIGO_EMPRESA, N.NOTA_ENTRADA, N.SERIE, N.ESPECIE, N.CHAVE_ACESSO_NFE, "
        "       N.DATA_EMISSAO, N.DATA_ENTRADA, N.VALOR_TOTAL, N.IMPORTADA, N.SITUACAO, "
        "       COALESCE(F.RAZAO_SOCIAL, C.RAZAO_SOCIAL) PARCEIRO, "
        "       CASE N.SITUACAO WHEN 'D' THEN 'Aberta' WHEN 'F' THEN 'Fechada' WHEN 'C' THEN 'Cancelada' WHEN 'R' THEN 'Denegada' "
        "            WHEN 'I' THEN 'Divergencias' WHEN 'V' THEN 'Advertencias' WHEN 'O' THEN 'Ag. Análise' WHEN 'L' THEN 'Análisado' "
        "            ELSE 'Desconhecida' END SITUACAO_NOTA, "
        "       'Importação DFe' MODO, '-' PROTOCOLO "
        "  FROM KORVA_MAT.NOTA_ENTRADA N "
        "  LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR "
        "  LEFT JOIN KORVA_VEN.CLIENTE C ON C.CODIGO_CLIENTE = N.CODIGO_CLIENTE "
        " WHERE N.ID_NOTA_FISCAL = :ID_NOTA_FISCAL "
        "   AND N.CODIGO_EMPRESA IN (SELECT EP.CODIGO_EMPRESA FROM KORVA.EMPRESAS_PERMITIDAS EP)");
}

QString situacaoNotaEntrada(const QString &letra)
{
    static const std::pair<const char *, const char *> textos[] = {{"D", "Aberta"},       {"F", "Fechada"},      {"C", "Cancelada"},
                                                                   {"R", "Denegada"},     {"I", "Divergencias"}, {"V", "Advertencias"},
                                                                   {"O", "Ag. Análise"}, {"L", "Análisado"}};
    for (const auto &[l, t] : textos)
        if (letra == QLatin1String(l))
            return QString::fromUtf8(t);
    return QStringLiteral("Desconhecida");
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
