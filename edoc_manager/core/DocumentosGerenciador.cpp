#include "edoc_manager/core/DocumentosGerenciador.h"

#include "edoc_manager/core/GravaNaNota.h"

#include "edoc/core/SituacaoDocumento.h"
#include "globals/U_Datamodule_Library.h"
#include "platform/core/Errors.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "platform/db/Lote.h"

#include <QStringList>

namespace korva::edoc_manager {

namespace db = korva::db;

namespace {

struct Familia
{
    const char *tabela;
    const char *chave;
    const char *numero;
    const char *serie;
    const char *situacao;
    const char *valor; // nullptr: the family lists no value
};

const Familia &familia(FamiliaDocumento f)
{
    static const Familia nfe{"KORVA_NFE.NOTA_FISCAL", "ID_NOTA_FISCAL", "NUMERO_DOCUMENTO", "SERIE", "SITUACAO", "VALOR_TOTAL"};
    static const Familia cte{"KORVA_FIS.CTE", "ID_CTE", "NUMERO_DOCUMENTO", "SERIE", "SITUACAO", nullptr};
    static const Familia mdfe{"KORVA_FIS.MDFE", "ID_MDFE", "NUMERO_MDFE", "SERIE", "SITUACAO_MDFE", nullptr};
    switch (f) {
    case FamiliaDocumento::CTe:
        return cte;
    case FamiliaDocumento::MDFe:
        return mdfe;
    case FamiliaDocumento::NFe:
        break;
    }
    return nfe;
}

// The situation's name from the letter, as the situation table names it (our own texts, not input).
QString nomeSituacao(const QString &coluna)
{
    QString sql = QStringLiteral("CASE ") + coluna;
    for (const korva::edoc::SituacaoInfo &s : korva::edoc::TabelaSituacoes())
        sql += QStringLiteral(" WHEN '%1' THEN '%2'").arg(QString(QLatin1Char(s.letra)), QString::fromUtf8(s.nome));
    return sql + QStringLiteral(" ELSE 'Desconhecida' END");
}

QString colunas(const Familia &f)
{
    return QStringLiteral("%1 AS %2, %3 AS NUMERO_DOCUMENTO, %4 AS SERIE, DATA_EMISSAO, CHAVE_ACESSO, %5 AS SITUACAO, %6 AS SITUACAO_DOCUMENTO%7")
        .arg(QLatin1String(f.chave), QLatin1String(f.chave), QLatin1String(f.numero), QLatin1String(f.serie), QLatin1String(f.situacao),
             nomeSituacao(QLatin1String(f.situacao)),
             f.valor ? QStringLiteral(", %1 AS VALOR_TOTAL").arg(QLatin1String(f.valor)) : QString());
}

} // namespace

QString ColunaChave(FamiliaDocumento f)
{
    return QLatin1String(familia(f).chave);
}

QString SQLDocumentosEmpresa(FamiliaDocumento f, bool todasNFe)
{
    const Familia &d = familia(f);
    const QString visiveis = f == FamiliaDocumento::NFe && !todasNFe ? QStringLiteral(" AND COALESCE(VISUALIZAR, 1) = 1") : QString();
    return QStringLiteral("SELECT 0 AS SEL, %1 FROM %2 WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA%4 ORDER BY DATA_EMISSAO DESC, %3 DESC")
        .arg(colunas(d), QLatin1String(d.tabela), QLatin1String(d.chave), visiveis);
}

QString SQLNFe(bool todasNFe)
{
    return QStringLiteral("SELECT 1 AS SEL, %1, %2 AS SITUACAO_NOTA, CASE WHEN TIPO_DOCUMENTO = 1 THEN 'Saída' ELSE 'Entrada' END AS TIPO, "
                          "CASE FORMA_EMISSAO WHEN 1 THEN 'Normal' WHEN 4 THEN 'EPEC' WHEN 5 THEN 'FS-DA' WHEN 6 THEN 'SVC-AN' "
                          "WHEN 7 THEN 'SVC-RS' ELSE '' END AS MODO, ORIGEM, FORMA_EMISSAO, CODIGO_EMPRESA, NUMERO_PROTOCOLO, DATA_AUTORIZACAO, "
                          "NUMERO_PROTOCOLO_CANCELAMENTO, DATA_CANCELAMENTO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :ID_NOTA_FISCAL "
                          "AND CODIGO_EMPRESA = :CODIGO_EMPRESA%3")
        .arg(colunas(familia(FamiliaDocumento::NFe)), nomeSituacao(QStringLiteral("SITUACAO")),
             todasNFe ? QString() : QStringLiteral(" AND COALESCE(VISUALIZAR, 1) = 1"));
}

QString TextoProtocolo(const QString &numero, const QDateTime &data)
{
    if (numero.trimmed().isEmpty())
        return QString();
    return data.isValid() ? numero.trimmed() + QStringLiteral(" - ") + data.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : numero.trimmed();
}

QString SQLDocumentosSelecionados(FamiliaDocumento f)
{
    const Familia &d = familia(f);
    return QStringLiteral("SELECT CODIGO_EMPRESA, %1 FROM %2 WHERE %3 IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = %4 "
                          "AND SESSAO = KORVA.PKG_SESSAO.IDENTIFICADOR) ORDER BY DATA_EMISSAO, %5, %6")
        .arg(colunas(d), QLatin1String(d.tabela), QLatin1String(d.chave), QString::number(ChaveSelecao), QLatin1String(d.serie),
             QLatin1String(d.numero));
}

QString SQLOrdemCompra()
{
    // Each link of a settlement to an NF-e, with the entry (E) or output (S) side it stands on.
    const QString ligacoes = QStringLiteral(
        "SELECT ANF.ID_ACERTO, NE.ID_NOTA_FISCAL, 'E' AS TIPO FROM KORVA_PEC.ACERTO_NOTA_FISCAL ANF "
        "JOIN KORVA_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = ANF.SEQUENCIAL_NOTA_ENTRADA WHERE ANF.TIPO IN ('F', 'P') "
        "UNION SELECT A.ID_ACERTO, NS.ID_NOTA_FISCAL, 'S' FROM KORVA_PEC.ACERTO A "
        "JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = A.SEQUENCIAL_NOTA_SAIDA_RETORNO "
        "UNION SELECT NC.ID_ACERTO, NS.ID_NOTA_FISCAL, 'S' FROM KORVA_PEC.ACERTO_NOTA_CANCELADA NC "
        "JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = NC.SEQUENCIAL_NOTA_SAIDA "
        "UNION SELECT NC.ID_ACERTO, NE.ID_NOTA_FISCAL, 'E' FROM KORVA_PEC.ACERTO_NOTA_CANCELADA NC "
        "JOIN KORVA_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = NC.SEQUENCIAL_NOTA_ENTRADA "
        "UNION SELECT A.ID_ACERTO, NE.ID_NOTA_FISCAL, 'E' FROM KORVA_PEC.ACERTO A "
        "JOIN KORVA_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = A.SEQUENCIAL_NOTA_ENTRADA_RETORNO "
        "UNION SELECT ANF.ID_ACERTO, NC.ID_NOTA_FISCAL, 'E' FROM KORVA_PEC.ACERTO_NOTA_FISCAL ANF "
        "JOIN KORVA_MAT.NOTA_ENTRADA NF ON NF.SEQUENCIAL_NOTA_ENTRADA = ANF.SEQUENCIAL_NOTA_ENTRADA "
        "JOIN KORVA_MAT.NOTA_ENTRADA NC ON NC.CODIGO_FORNECEDOR = NF.CODIGO_FORNECEDOR AND NC.SERIE = NF.SERIE "
        "AND NC.CODIGO_EMPRESA = NF.CODIGO_EMPRESA AND NC.NOTA_COMPLEMENTO = NF.NOTA_ENTRADA WHERE ANF.TIPO = 'F'");
    return QStringLiteral("SELECT CASE WHEN NF.SITUACAO IN ('P', 'D') THEN 1 ELSE 0 END AS SEL, NF.ID_NOTA_FISCAL, L.TIPO, "
                          "NF.NUMERO_DOCUMENTO, NF.SERIE, NF.DATA_EMISSAO, NF.CHAVE_ACESSO, NF.SITUACAO, %1 AS SITUACAO_DOCUMENTO, "
                          "NF.VALOR_TOTAL, NF.FORMA_EMISSAO, NF.CODIGO_EMPRESA "
                          "FROM KORVA_PEC.ACERTO A JOIN (%2) L ON L.ID_ACERTO = A.ID_ACERTO "
                          "JOIN KORVA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = L.ID_NOTA_FISCAL "
                          "WHERE A.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO AND (A.ENCERRADO = 1 OR NF.SITUACAO IN ('A', 'C', 'G')) "
                          "ORDER BY L.TIPO, NF.ID_NOTA_FISCAL")
        .arg(nomeSituacao(QStringLiteral("NF.SITUACAO")), ligacoes);
}

QString SQLRomaneio()
{
    const QString lista = QStringLiteral("(SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = %1 AND SESSAO = KORVA.PKG_SESSAO.IDENTIFICADOR)")
                              .arg(ChaveRomaneios);
    // A re-delivery order belongs to a list only through its delivery control.
    const QString pertence = QStringLiteral(
        "(COALESCE(P.REENTREGA, 0) <> 1 OR EXISTS (SELECT 1 FROM KORVA_VEN.CONTROLE_PEDIDO_ENTREGAS CPE WHERE CPE.SEQUENCIAL_PEDIDO = "
        "P.SEQUENCIAL_PEDIDO AND CPE.SITUACAO = 'F' AND CPE.SEQUENCIAL_ROMANEIO_REENTREGA = NS.SEQUENCIAL_ROMANEIO))");
    const QString notas = QStringLiteral(
        "SELECT NS.SEQUENCIAL_NOTA_SAIDA, NS.SEQUENCIAL_ROMANEIO, NS.ID_NOTA_FISCAL, NS.PESO_BRUTO, P.SEQUENCIAL_PEDIDO, P.REENTREGA, "
        "COALESCE((SELECT MAX(T.ID_ESPECIE_COBRANCA) FROM KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER R JOIN KORVA_FIN.TITULO_RECEBER T "
        "ON T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER WHERE R.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA), "
        "P.ID_ESPECIE_COBRANCA) AS ID_ESPECIE, "
        "COALESCE((SELECT MAX(T.CODIGO_BANCO) FROM KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER R JOIN KORVA_FIN.TITULO_RECEBER T "
        "ON T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER WHERE R.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA), "
        "P.CODIGO_BANCO) AS CODIGO_BANCO, P.ID_ESPECIE_COBRANCA AS ESPECIE_PEDIDO "
        "FROM KORVA_MAT.NOTA_SAIDA NS "
        "LEFT JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = COALESCE(NS.SQ_PEDIDO_REMESSA_CONTA_ORDEM, NS.SEQUENCIAL_PEDIDO) "
        "WHERE NS.SEQUENCIAL_ROMANEIO IN %1 AND %2")
                              .arg(lista, pertence);
    return QStringLiteral("SELECT CASE WHEN NF.SITUACAO IN ('P', 'D') THEN 1 ELSE 0 END AS SEL, NF.ID_NOTA_FISCAL, N.SEQUENCIAL_ROMANEIO, "
                          "NF.NUMERO_DOCUMENTO, NF.SERIE, NF.DATA_EMISSAO, NF.DATA_SAIDA_ENTRADA, NF.CHAVE_ACESSO, NF.SITUACAO, "
                          "%1 AS SITUACAO_DOCUMENTO, NF.FORMA_EMISSAO, NF.VALOR_TOTAL, N.PESO_BRUTO, NF.CODIGO_EMPRESA, "
                          "EC.DESCRICAO AS ESPECIE_COBRANCA, B.NOME AS BANCO, "
                          "CASE WHEN ECP.TIPO = 'CA' THEN 'S' ELSE 'N' END AS DUPLICATA, "
                          "CASE WHEN N.REENTREGA = 1 THEN 'Sim' ELSE 'Não' END AS REENTREGA, "
                          "(SELECT COUNT(DISTINCT X.SEQUENCIAL_PEDIDO) FROM (%2) X WHERE X.REENTREGA = 1) AS QTDE_REENTREGA "
                          "FROM (%2) N JOIN KORVA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL "
                          "LEFT JOIN KORVA_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = N.ID_ESPECIE "
                          "LEFT JOIN KORVA_FIN.ESPECIE_COBRANCA ECP ON ECP.ID_ESPECIE_COBRANCA = N.ESPECIE_PEDIDO "
                          "LEFT JOIN KORVA_FIN.BANCO B ON B.CODIGO_BANCO = N.CODIGO_BANCO "
                          "ORDER BY NF.NUMERO_DOCUMENTO, NF.ID_NOTA_FISCAL")
        .arg(nomeSituacao(QStringLiteral("NF.SITUACAO")), notas);
}

void GravaSelecao(int chave, const QList<qint64> &ids)
{
    GravaSelecao(korva::globals::DataModule_Library->Database1->connection(), chave, ids);
}

void GravaSelecao(db::Connection &c, int chave, const QList<qint64> &ids)
{
    // The list is this session's: another clerk's selection under the same key is neither read nor cleared. The
    // session is named once and the selected keys written together, not one statement per document.
    const QVariant sessao = c.scalar(QStringLiteral("SELECT KORVA.PKG_SESSAO.IDENTIFICADOR FROM DUAL"));
    const db::Params k =
        db::Params{}.set(QStringLiteral("CHAVE"), chave, db::ParamType::Integer).set(QStringLiteral("SESSAO"), sessao, db::ParamType::String);
    c.execute(QStringLiteral("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = :CHAVE AND SESSAO = :SESSAO"), k);
    db::Lote lote(c, QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO, SESSAO) VALUES (:CHAVE, :NUMERO, :SESSAO)"));
    for (const qint64 id : ids) {
        db::Params p = k;
        p.set(QStringLiteral("NUMERO"), id, db::ParamType::Integer);
        lote.adiciona(std::move(p));
    }
    lote.executa();
}

void formaEmissaoDaNota(db::Connection &c, double idNota, int formaEmissao, const QString &justificativa)
{
    db::Params p;
    p.set(QStringLiteral("p_id_nota"), idNota, db::ParamType::Float);
    p.set(QStringLiteral("p_forma_emissao"), formaEmissao, db::ParamType::Integer);
    p.set(QStringLiteral("p_justificativa"), justificativa, db::ParamType::String);
    c.execute(QStringLiteral("BEGIN KORVA_NFE.PKG_NOTA_FISCAL.SETARFORMAEMISSAO(:p_id_nota, :p_forma_emissao, :p_justificativa); END;"), p);
}

namespace {

QString problemasFormaEmissao()
{
    return QString::fromUtf8("Problemas ao setar a forma de Emissão para Contingência! ");
}

} // namespace

void setarFormaEmissaoNFe(db::Connection &c, double idNota, int formaEmissao, const QString &justificativa)
{
    gravaNaNota(c, problemasFormaEmissao(),
                [&] { formaEmissaoDaNota(c, idNota, formaEmissao, justificativa); });
}

void gravarFormaEmissaoNFe(db::Connection &c, double idNota, int formaEmissao, const QString &justificativa)
{
    gravaNaTransacao(problemasFormaEmissao(),
                     [&] { formaEmissaoDaNota(c, idNota, formaEmissao, justificativa); });
}

QString SQLCteDaLista()
{
    return QStringLiteral("SELECT CASE WHEN C.SITUACAO IN ('P', 'D') AND COALESCE(G.DOCUMENTO_MANUAL, 0) = 0 THEN 1 ELSE 0 END AS SEL, "
                          "C.ID_CTE AS ID_CTE, C.NUMERO_DOCUMENTO AS NUMERO_DOCUMENTO, C.SERIE AS SERIE, C.DATA_EMISSAO, C.CHAVE_ACESSO, "
                          "C.SITUACAO AS SITUACAO, %1 AS SITUACAO_DOCUMENTO, C.VALOR_PRESTACAO_SERVICO_TOTAL, "
                          "C.VALOR_PRESTACAO_SERVICO_TOTAL AS VALOR_PREST_SERVICO_TOTAL, C.VALOR_TOTAL_CARGA "
                          "FROM KORVA_FIS.CTE C LEFT JOIN KORVA_FIS.CATEGORIA_CTE G ON G.ID_CATEGORIA_CTE = C.ID_CATEGORIA_CTE "
                          "WHERE C.CODIGO_EMPRESA = :CODIGO_EMPRESA AND C.ID_CTE IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = %2 "
                          "AND SESSAO = KORVA.PKG_SESSAO.IDENTIFICADOR) ORDER BY LENGTH(C.NUMERO_DOCUMENTO), C.NUMERO_DOCUMENTO")
        .arg(nomeSituacao(QStringLiteral("C.SITUACAO")), QString::number(ChaveCTes));
}

void formatarValoresListaCTe(dataset::DataSet &lista)
{
    for (const char *coluna : {"VALOR_PREST_SERVICO_TOTAL", "VALOR_PRESTACAO_SERVICO_TOTAL", "VALOR_TOTAL_CARGA"})
        if (dataset::Field *f = lista.FindField(QLatin1String(coluna)))
            f->SetDisplayFormat(QStringLiteral("#,0.00"));
}

} // namespace korva::edoc_manager

namespace korva::edoc_manager {
QString SQLNomeSituacao(const QString &coluna)
{
    return nomeSituacao(coluna);
}
} // namespace korva::edoc_manager
