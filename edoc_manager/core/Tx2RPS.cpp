#include "edoc_manager/core/Tx2RPS.h"

#include "edoc_manager/core/CamposTx2.h"
#include "globals/ErroRotina.h"
#include "globals/TExtenso.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"

#include <QDate>
#include <QDateTime>

namespace korva::edoc_manager {

namespace {

db::Params paramsNota(int idNotaFiscal)
{
    return db::Params{}.set(QStringLiteral("id_nota_fiscal"), idNotaFiscal, db::ParamType::Integer);
}

// The tax amounts of the items, each rounded to cents before they are summed, and the sum in cents too. The
// divisor is decimal: a whole base and rate (360 at 3 %) must not be divided as whole numbers (10 for 10.80).
const char *const SomasImpostos =
    "ROUND(SUM(ROUND(I.BASE_PIS * I.ALIQUOTA_PIS / 100.0, 2)), 2) AS %1, ROUND(SUM(ROUND(I.BASE_COFINS * I.ALIQUOTA_COFINS / 100.0, 2)), 2) AS %2, "
    "ROUND(SUM(ROUND(I.VALOR_TOTAL * I.PERCENTUAL_CSLL / 100.0, 2)), 2) AS %3, ROUND(SUM(ROUND(I.VALOR_TOTAL * I.PERCENTUAL_IRRF / 100.0, 2)), 2) AS %4, "
    "ROUND(SUM(ROUND(I.VALOR_TOTAL * I.PERCENTUAL_INSS / 100.0, 2)), 2) AS %5, ";

const char *const JuncaoNota =
    "  FROM KORVA_NFE.NOTA_FISCAL NF "
    "  JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL "
    "  JOIN KORVA_MAT.ITEM_NOTA_SERVICO I ON I.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA "
    "  JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = NF.CODIGO_EMPRESA "
    "  LEFT JOIN KORVA_FIN.CIDADE CID ON CID.ID_CIDADE = E.ID_CIDADE "
    "  LEFT JOIN KORVA_NFE.PARAMETROS P ON P.CODIGO_EMPRESA = NF.CODIGO_EMPRESA "
    "  LEFT JOIN KORVA_VEN.ENTIDADE ENT ON ENT.ID_ENTIDADE = NF.ID_ENTIDADE_DEST ";

const char *const PrestadorHomologacao = "CASE WHEN P.IDENTIFICACAO_AMBIENTE_NFE = '2' THEN '555555' ELSE E.INSCRICAO_MUNICIPAL END";

QString sqlTagsNFSe()
{
    return QStringLiteral(
               "SELECT NF.NUMERO_DOCUMENTO AS NumeroRps, NF.SERIE AS SerieRps, NF.DATA_EMISSAO AS DataEmissao, 6 AS TipoTributacao, "
               "       CID.CODIGO_IBGE AS CodigoCidadePrestacao, NF.NOME_DEST AS RazaoSocialTomador, NF.LOGRADOURO_DEST AS EnderecoTomador, "
               "       NF.NUMERO_DEST AS NumeroTomador, NF.MUNICIPIO_DEST AS DescricaoCidadeTomador, NF.CODIGO_MUNICIPIO_DEST AS CodigoCidadeTomador, "
               "       NF.UF_DEST AS UfTomador, NF.PAIS_DEST AS PaisTomador, NF.TELEFONE_DEST AS TelefoneTomador, NF.CEP_DEST AS CepTomador, "
               "       NF.BAIRRO_DEST AS BairroTomador, NF.CNPJ_CPF_DEST AS CpfCnpjTomador, NF.INSCRICAO_ESTADUAL_DEST AS InscricaoEstadualTomador, "
               "       %1 AS InscricaoMunicipalPrestador, E.RAZAO_SOCIAL AS razaoSocialPrestador, "
               "       NS.CODIGO_ATIVIDADE_SERVICO AS CodigoTributacaoMunicipio, ENT.INSCRICAO_MUNICIPAL AS InscricaoMunicipalTomador, ")
               .arg(QLatin1String(PrestadorHomologacao)) +
           QString::fromLatin1(SomasImpostos).arg(QStringLiteral("ValorPis"), QStringLiteral("ValorCofins"), QStringLiteral("ValorCsll"),
                                                  QStringLiteral("ValorIr"), QStringLiteral("ValorInss")) +
           QStringLiteral("       SUM(I.QUANTIDADE) AS QuantidadeServicos, MAX(I.DESCRICAO) AS DiscriminacaoServico, "
                          "       MAX(I.VALOR_UNITARIO) AS ValorUnitarioServico, MAX(I.ALIQUOTA_ISSQN) AS AliquotaISS, 2 AS IssRetido, "
                          "       NF.ID_NOTA_FISCAL AS idIntegracao, "
                          "       :dados_impressao || '|Observacao=' || COALESCE(NS.OBSERVACOES_CORPO, '') AS dadosimpressao, "
                          "       NF.ID_NOTA_FISCAL AS id_nota_fiscal ") +
           QLatin1String(JuncaoNota) +
           QStringLiteral(" WHERE NF.ID_NOTA_FISCAL = :id_nota_fiscal "
                          " GROUP BY NF.ID_NOTA_FISCAL, NF.NUMERO_DOCUMENTO, NF.SERIE, NF.DATA_EMISSAO, CID.CODIGO_IBGE, NF.NOME_DEST, "
                          "       NF.LOGRADOURO_DEST, NF.NUMERO_DEST, NF.MUNICIPIO_DEST, NF.CODIGO_MUNICIPIO_DEST, NF.UF_DEST, NF.PAIS_DEST, "
                          "       NF.TELEFONE_DEST, NF.CEP_DEST, NF.BAIRRO_DEST, NF.CNPJ_CPF_DEST, NF.INSCRICAO_ESTADUAL_DEST, "
                          "       P.IDENTIFICACAO_AMBIENTE_NFE, E.INSCRICAO_MUNICIPAL, E.RAZAO_SOCIAL, NS.CODIGO_ATIVIDADE_SERVICO, "
                          "       ENT.INSCRICAO_MUNICIPAL, NS.OBSERVACOES_CORPO");
}

QString sqlTagsNFSeTabrenz()
{
    return QStringLiteral(
               "SELECT NF.NUMERO_DOCUMENTO AS Numerort, NF.SERIE AS codigoseriert, NF.DATA_EMISSAO AS DataEmissaoRT, 0 AS NumeroNfd, "
               "       NF.SERIE AS CodSerieDocumento, MAX(I.CFOP) AS CodNaturezaOperacao, CID.CODIGO_IBGE AS CodigoCidade, "
               "       %1 AS InscricaoMunicipalEmissor, NF.DATA_EMISSAO AS DataEmissao, NF.NOME_DEST AS RazaoTomador, "
               "       NF.NOME_DEST AS NomeFantasiaTomador, NF.LOGRADOURO_DEST AS EnderecoTomador, NF.NUMERO_DEST AS NumeroEnderecoTomador, "
               "       NF.MUNICIPIO_DEST AS CidadeTomador, NF.UF_DEST AS EstadoTomador, NF.PAIS_DEST AS PaisTomador, NF.TELEFONE_DEST AS FoneTomador, "
               "       NF.TELEFONE_DEST AS FaxTomador, NF.CEP_DEST AS CepTomador, NF.BAIRRO_DEST AS BairroTomador, E.EMAIL_FINANCEIRO AS EmailTomador, "
               "       NF.TIPO_DEST AS tppessoa, NF.CNPJ_CPF_DEST AS CpfCnpjTomador, NF.INSCRICAO_ESTADUAL_DEST AS InscricaoEstadualTomador, "
               "       ENT.INSCRICAO_MUNICIPAL AS InscricaoMunicipalTomador, NS.OBSERVACOES_CORPO AS Observacao, "
               "       TR.RAZAO_SOCIAL AS RazaoTransportadora, TR.CGC AS CpfCnpjTransportadora, NULL AS EnderecoTransportadora, ")
               .arg(QLatin1String(PrestadorHomologacao)) +
           QString::fromLatin1(SomasImpostos).arg(QStringLiteral("Pis"), QStringLiteral("Cofins"), QStringLiteral("Csll"), QStringLiteral("Irrf"),
                                                  QStringLiteral("Inss")) +
           QStringLiteral("       NULL AS DescDeducoesConstrucao, 0 AS TotalDeducoesConstrucao, 'True' AS TributadoNoMunicipio, "
                          "       :DADOS_IMPRESSAO AS DADOSIMPRESSAO, NF.ID_NOTA_FISCAL AS idIntegracao, NF.ID_NOTA_FISCAL AS id_nota_fiscal ") +
           QLatin1String(JuncaoNota) +
           QStringLiteral("  LEFT JOIN KORVA_VEN.TRANSPORTADORA TR ON TR.SEQUENCIAL_TRANSPORTADORA = NS.SEQUENCIAL_TRANSPORTADORA "
                          " WHERE NF.ID_NOTA_FISCAL = :id_nota_fiscal "
                          " GROUP BY NF.ID_NOTA_FISCAL, NF.NUMERO_DOCUMENTO, NF.SERIE, NF.DATA_EMISSAO, CID.CODIGO_IBGE, NF.NOME_DEST, "
                          "       NF.LOGRADOURO_DEST, NF.NUMERO_DEST, NF.MUNICIPIO_DEST, NF.UF_DEST, NF.PAIS_DEST, NF.TELEFONE_DEST, NF.CEP_DEST, "
                          "       NF.BAIRRO_DEST, E.EMAIL_FINANCEIRO, NF.TIPO_DEST, NF.CNPJ_CPF_DEST, NF.INSCRICAO_ESTADUAL_DEST, "
                          "       P.IDENTIFICACAO_AMBIENTE_NFE, E.INSCRICAO_MUNICIPAL, ENT.INSCRICAO_MUNICIPAL, NS.OBSERVACOES_CORPO, "
                          "       TR.RAZAO_SOCIAL, TR.CGC");
}

const char *const SqlItensNFSeTabrenz =
    "SELECT I.QUANTIDADE AS Quantidade, I.DESCRICAO AS Descricao, NS.CODIGO_ATIVIDADE_SERVICO AS Codatividade, "
    "       I.VALOR_UNITARIO AS ValorUnitario, I.ALIQUOTA_ISSQN AS Aliquota, 'False' AS ImpostoRetido "
    "  FROM KORVA_MAT.NOTA_SAIDA NS "
    "  JOIN KORVA_MAT.ITEM_NOTA_SERVICO I ON I.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA "
    " WHERE NS.ID_NOTA_FISCAL = :id_nota_fiscal "
    " ORDER BY I.SEQUENCIAL_ITEM_NOTA_SERVICO";

// The receivable titles of the invoice's outgoing note, with their customer.
const char *const SqlTitulosNota =
    "SELECT T.VALOR, T.NUMERO_TITULO, T.DATA_VENCIMENTO, COALESCE(C.ENDERECO_COBRANCA, C.ENDERECO) AS ENDERECO "
    "  FROM KORVA_MAT.NOTA_SAIDA NS "
    "  JOIN KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER R ON R.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA "
    "  JOIN KORVA_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER "
    "  LEFT JOIN KORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE "
    " WHERE NS.ID_NOTA_FISCAL = :id_nota_fiscal "
    " ORDER BY T.DATA_VENCIMENTO, T.NUMERO_TITULO";

// The town's dates are written day first.
QString textoData(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
    const QDate d = QDate::fromString(v.toString().left(10), QStringLiteral("yyyy-MM-dd"));
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : v.toString();
}

// A row of the RPS queries with its dates as the town writes them.
LinhaConsulta linhaRps(const db::ResultSet &r, int linha, std::initializer_list<const char *> datas)
{
    LinhaConsulta l = LinhaDe(r, linha);
    for (auto &[nome, valor] : l)
        for (const char *d : datas)
            if (!valor.isNull() && nome.compare(QLatin1String(d), Qt::CaseInsensitive) == 0)
                valor = textoData(valor);
    return l;
}

QString listaEmails(db::Connection &c, const QString &sql, int idNotaFiscal)
{
    const db::ResultSet r = c.query(sql, paramsNota(idNotaFiscal));
    QStringList enderecos;
    for (int i = 0; i < r.rowCount(); ++i)
        if (!r.value(i, 0).toString().trimmed().isEmpty())
            enderecos << r.value(i, 0).toString().trimmed();
    return enderecos.join(QLatin1Char(','));
}

} // namespace

bool ehCidadeTabrenz(const QString &cidade)
{
    return cidade.trimmed().compare(QLatin1String("TABRENZ"), Qt::CaseInsensitive) == 0;
}

QString cidadeEmpresa(db::Connection &c, double codigoEmpresa)
{
    return c.scalar(QStringLiteral("SELECT CIDADE FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :E"),
                    db::Params{}.set(QStringLiteral("E"), codigoEmpresa, db::ParamType::Float))
        .toString();
}

QStringList cabecalhoLoteNFSe(const QString &cidade)
{
    QStringList l{QStringLiteral("formato=tx2")};
    if (!ehCidadeTabrenz(cidade))
        l << QStringLiteral("padrao=TecnoNFSe");
    l << QStringLiteral("nomecidade=") + cidade;
    return l;
}

QVariant dadosImpressaoNFSe(db::Connection &c, int idNotaFiscal)
{
    const db::ResultSet r = c.query(QString::fromLatin1(SqlTitulosNota), paramsNota(idNotaFiscal));
    if (r.isEmpty())
        return {};
    qint64 centavos = 0;
    QString maiorNumero;
    for (int i = 0; i < r.rowCount(); ++i) {
        centavos += qRound64(r.value(i, 0).toDouble() * 100);
        const QString numero = r.value(i, 1).toString();
        if (maiorNumero.isNull() || numero > maiorNumero)
            maiorNumero = numero;
    }
    const double total = double(centavos) / 100;
    const QString vencimento = r.rowCount() == 1 ? textoData(r.value(0, 2)) : QStringLiteral("Parcelado");
    return QString(QStringLiteral("NumeroFatura=") + maiorNumero + QStringLiteral("|ValorTotalLiquido=") + QString::number(total, 'f', 2) +
           QStringLiteral("|DataVencimentoFatura=") + vencimento + QStringLiteral("|PrestacaoServ=xxxxx|ValorExtenso=") +
           globals::TExtenso(total).Text().trimmed() + QStringLiteral("|EndCobranca=") + r.value(0, 3).toString());
}

void buscarEmailsNota(db::Connection &c, int idNotaFiscal, QString &destinatarios, QString &transportadora)
{
    destinatarios = listaEmails(c,
                                QStringLiteral("SELECT EE.EMAIL FROM KORVA_NFE.NOTA_FISCAL NF "
                                               "  JOIN KORVA_VEN.ENTIDADE_EMAIL EE ON EE.ID_ENTIDADE = NF.ID_ENTIDADE_DEST "
                                               " WHERE NF.ID_NOTA_FISCAL = :id_nota_fiscal AND EE.TIPO_MAIL = 'FA' "
                                               " ORDER BY EE.ID_ENTIDADE_EMAIL"),
                                idNotaFiscal);
    transportadora = listaEmails(c,
                                 QStringLiteral("SELECT EE.EMAIL FROM KORVA_MAT.NOTA_SAIDA NS "
                                                "  JOIN KORVA_VEN.TRANSPORTADORA TR ON TR.SEQUENCIAL_TRANSPORTADORA = NS.SEQUENCIAL_TRANSPORTADORA "
                                                "  JOIN KORVA_VEN.ENTIDADE_EMAIL EE ON EE.ID_ENTIDADE = TR.ID_ENTIDADE "
                                                " WHERE NS.ID_NOTA_FISCAL = :id_nota_fiscal AND EE.TIPO_MAIL = 'FA' "
                                                " ORDER BY EE.ID_ENTIDADE_EMAIL"),
                                 idNotaFiscal);
}

namespace {

// The recipients as "EmailDestinatario" and the carrier's as "EmailCCo", or the carrier's alone as
// "EmailDestinatario"; nothing without an address.
QStringList enderecosTx2(const QString &destinatarios, const QString &transportadora)
{
    QStringList l;
    if (!destinatarios.isEmpty()) {
        l << QStringLiteral("EmailDestinatario=") + destinatarios;
        if (!transportadora.isEmpty())
            l << QStringLiteral("EmailCCo=") + transportadora;
    } else if (!transportadora.isEmpty()) {
        l << QStringLiteral("EmailDestinatario=") + transportadora;
    }
    return l;
}

} // namespace

QStringList emailsNFSe(db::Connection &c, int idNotaFiscal, const QString &numero)
{
    QString destinatarios, transportadora;
    buscarEmailsNota(c, idNotaFiscal, destinatarios, transportadora);
    QStringList l = enderecosTx2(destinatarios.replace(QLatin1Char(','), QLatin1Char(';')), transportadora.replace(QLatin1Char(','), QLatin1Char(';')));
    if (!l.isEmpty())
        l << QStringLiteral("Assunto=NOTA FISCAL DE SERVICO ELETRONICA : ") + numero
          << QString::fromUtf8("Texto=Segue em anexo o XML e o PDF da Nota Fiscal de Serviço Eletrônica ");
    return l;
}

QStringList emailsTx2NFe(db::Connection &c, int idNotaFiscal, const QString &numero)
{
    QString destinatarios, transportadora;
    buscarEmailsNota(c, idNotaFiscal, destinatarios, transportadora);
    QStringList l = enderecosTx2(destinatarios, transportadora);
    if (!l.isEmpty())
        l << QString::fromUtf8("Assunto=NOTA FISCAL ELETRÔNICA : ") + numero
          << QString::fromUtf8("Texto=Segue em anexo o XML e o PDF da Nota Fiscal Eletrônica ") << QStringLiteral("AnexaPDF=1");
    return l;
}

void gerarNFSe(db::Connection &c, edoc::TNFe &rNFe, const ContextoTx2RPS &contexto)
{
    const int id = rNFe.id_nota;
    QStringList tx2{QStringLiteral("INCLUIRRPS")};
    const QVariant dados = dadosImpressaoNFSe(c, id);
    const bool tabrenz = ehCidadeTabrenz(contexto.cidade);
    db::Params p = paramsNota(id);
    if (tabrenz)
        p.set(QStringLiteral("DADOS_IMPRESSAO"), dados, db::ParamType::String);
    else
        p.set(QStringLiteral("dados_impressao"), dados.isNull() ? QStringLiteral(" ") : dados.toString(), db::ParamType::String);
    const db::ResultSet rps = c.query(tabrenz ? sqlTagsNFSeTabrenz() : sqlTagsNFSe(), p);
    if (rps.isEmpty())
        throw globals::ErroRotina(QString::fromUtf8("A NFS-e %1 não tem nota de saída com itens de serviço: o RPS não pode ser montado.").arg(id));
    escreverCamposTx2(tx2, linhaRps(rps, 0, {"DataEmissao", "DataEmissaoRT"}));
    if (!contexto.impressora.isEmpty())
        tx2 << QStringLiteral("IMPRESSORA=") + contexto.impressora;
    const QString numero = TextoCampoTx2(rps.value(0, 0));
    if (!tabrenz) {
        tx2 << emailsNFSe(c, id, numero);
        tx2 << QStringLiteral("SALVARRPS");
    } else {
        tx2 << QStringLiteral("SALVARRPS");
        const db::ResultSet titulos = c.query(QString::fromLatin1(SqlTitulosNota), paramsNota(id));
        if (titulos.rowCount() > 1)
            for (int i = 0; i < titulos.rowCount(); ++i)
                tx2 << QStringLiteral("INCLUIRFATURA") << QStringLiteral("NumFatura=") + titulos.value(i, 1).toString()
                    << QStringLiteral("VencimentoFatura=") + textoData(titulos.value(i, 2))
                    << QStringLiteral("ValorFatura=") + QString::number(titulos.value(i, 0).toDouble(), 'f', 2) << QStringLiteral("SALVARFATURA");
        const db::ResultSet itens = c.query(QString::fromLatin1(SqlItensNFSeTabrenz), paramsNota(id));
        for (int i = 0; i < itens.rowCount(); ++i) {
            tx2 << QStringLiteral("INCLUIRSERVICO");
            escreverCamposTx2(tx2, itens, i);
            tx2 << QStringLiteral("SALVARSERVICO");
        }
        tx2 << emailsNFSe(c, id, numero);
    }
    rNFe.NFe = tx2;
    try {
        db::Params g;
        g.set(QStringLiteral("TX2"), tx2.join(QLatin1Char('\n')), db::ParamType::String);
        g.set(QStringLiteral("ID"), id, db::ParamType::Integer);
        c.execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET ARQUIVO_TX2 = :TX2 WHERE ID_NOTA_FISCAL = :ID"), g);
    } catch (const std::exception &) {
        // The stored copy only serves the user's look; the RPS goes on without it.
    }
}

} // namespace korva::edoc_manager
