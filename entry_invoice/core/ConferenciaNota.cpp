#include "entry_invoice/core/ConferenciaNota.h"

#include "edoc/core/EdocComponentes.h"
#include "entry_invoice/core/NotaEntradaRegistro.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"

#include <cmath>

namespace korva::entry_invoice {

namespace {

db::Params daNota(double sequencialNota, const char *nome = "S")
{
    return db::Params{}.set(QString::fromLatin1(nome), sequencialNota, db::ParamType::Float);
}

void poe(dataset::DataSet &ds, const char *campo, const QVariant &valor)
{
    ds.FieldByName(QString::fromLatin1(campo)).SetValue(valor);
}

} // namespace

// ---- Discharge ----

ParametrosBaixa parametrosBaixa(db::Connection &c, double codigoEmpresa)
{
    const db::Params p = db::Params{}.set(QStringLiteral("E"), codigoEmpresa, db::ParamType::Float);
    ParametrosBaixa r;
    r.formaBaixar = c.scalar(QStringLiteral("SELECT COALESCE(FORMA_BAIXAR_DIVERGENCIA, 0) FROM KORVA_MAT.NOTA_ENTRADA_PARAMETROS WHERE CODIGO_EMPRESA = :E"), p)
                        .toInt();
    r.exigeUsuarioAutorizado =
        c.scalar(QStringLiteral("SELECT COALESCE(PERMITE_BAIXAR_DIVERGENCIA_NE, 0) FROM KORVA_MAT.PARAMETRO_MATERIAIS WHERE CODIGO_EMPRESA = :E"), p).toInt() == 1;
    return r;
}

bool temDivergenciaRecepcaoFisica(db::Connection &c, double sequencialNota)
{
    return !c.query(QStringLiteral("SELECT SEQUENCIAL_NOTA_ENTRADA FROM KORVA_MAT.NOTA_ENTRADA_DIVERGENCIA "
                                   "WHERE SEQUENCIAL_NOTA_ENTRADA = :S AND TIPO_DIVERGENCIA = 'RF'"),
                    daNota(sequencialNota))
                .isEmpty();
}

bool usuarioPodeBaixar(db::Connection &c, double codigoEmpresa, const QString &usuario)
{
    return !c.query(QStringLiteral("SELECT USUARIO FROM KORVA_MAT.PARAMETRO_MATERIAIS_USUARIO_CP "
                                   "WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA AND USUARIO = TRIM(UPPER(:USUARIO))"),
                    db::Params{}
                        .set(QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa, db::ParamType::Float)
                        .set(QStringLiteral("USUARIO"), usuario, db::ParamType::String))
                .isEmpty();
}

void validaNota(db::Connection &c, double sequencialNota)
{
    c.execute(QStringLiteral("BEGIN KORVA_MAT.PKG_NOTA_ENTRADA.VALIDAR_NOTA(:SEQUENCIAL_NOTA); END;"),
              db::Params{}.set(QStringLiteral("SEQUENCIAL_NOTA"), sequencialNota, db::ParamType::Integer));
}

bool temDivergenciaPendente(db::Connection &c, double sequencialNota, const QString &tipo)
{
    return !c.query(QStringLiteral("SELECT ID_NOTA_ENTRADA_DIVERGENCIA FROM KORVA_MAT.NOTA_ENTRADA_DIVERGENCIA "
                                   "WHERE SEQUENCIAL_NOTA_ENTRADA = :S AND TIPO = :T AND COALESCE(SITUACAO, 'P') = 'P'"),
                    daNota(sequencialNota).set(QStringLiteral("T"), tipo, db::ParamType::String))
                .isEmpty();
}

QString recusaBaixa(const FatosBaixa &f)
{
    if (f.recepcaoFisica && f.versaoControleEstoque == 2)
        return QString::fromUtf8(kRecusaBaixaRecepcaoFisica);
    if (f.exigeUsuarioAutorizado && f.usuarioListado.has_value() && !*f.usuarioListado)
        return QString::fromUtf8(kRecusaUsuarioSemPermissao);
    if (f.obrigatoria.value_or(false))
        return QString::fromUtf8(f.workflow ? kRecusaObrigatoriaWorkflow : kRecusaObrigatoria);
    return {};
}

BaixaDireta leBaixaDireta(db::Connection &c, double codigoEmpresa, const QString &justificativa, const QString &supervisor)
{
    BaixaDireta b;
    // The discharge is the supervisor's who proved his password for it, not the clerk's whose session it is;
    // named as the database names its users.
    b.usuario = supervisor.trimmed().isEmpty() ? c.scalar(QStringLiteral("SELECT USER FROM DUAL")).toString() : supervisor.trimmed().toUpper();
    // Stamped on the database server's clock, kept as the wall time of the plant's state.
    b.data = edoc::DataHoraServidorNoEstado(c, codigoEmpresa);
    b.justificativa = justificativa;
    return b;
}

void aplicaBaixaDireta(dataset::DataSet &nota, const BaixaDireta &b)
{
    poe(nota, "USUARIO_BAIXA_DIVERGENCIA", b.usuario);
    poe(nota, "DATA_BAIXA_DIVERGENCIA", b.data);
    poe(nota, "JUSTIFICATIVA_BAIXA_DIVERGEN", b.justificativa);
    poe(nota, "DESCRICAO_SITUACAO", QStringLiteral("FECHADA"));
    poe(nota, "SITUACAO", QStringLiteral("F"));
}

double gravaWorkflowPendente(db::Connection &c, double sequencialNota, const QString &usuario, const QDateTime &data, const QString &justificativa)
{
    const double id = double(c.nextSequenceValue(QStringLiteral("KORVA_MAT.SQ_APROVACAO_DIVERG_WORKFLOW")));
    c.execute(QStringLiteral("INSERT INTO KORVA_MAT.APROVACAO_DIVERGENCIA_WORKFLOW (ID_APROVACAO_DIVERG_WORKFLOW, SEQUENCIAL_NOTA_ENTRADA, DATA, "
                             "USUARIO, SITUACAO, JUSTIFICATIVA) VALUES (:ID, :S, :D, :U, 'P', :J)"),
              daNota(sequencialNota)
                  .set(QStringLiteral("ID"), id, db::ParamType::Float)
                  .set(QStringLiteral("D"), data, db::ParamType::DateTime)
                  .set(QStringLiteral("U"), usuario, db::ParamType::String)
                  .set(QStringLiteral("J"), justificativa, db::ParamType::String));
    return id;
}

// ---- Workflow screen state ----

QString SQLWorkflow()
{
    return QStringLiteral("SELECT W.DATA, W.USUARIO, CASE W.SITUACAO WHEN 'R' THEN 'Reprovado' WHEN 'A' THEN 'Aprovado' WHEN 'V' THEN 'Vistado' "
                          "ELSE 'Pendente' END SITUACAO, W.JUSTIFICATIVA FROM KORVA_MAT.APROVACAO_DIVERGENCIA_WORKFLOW W "
                          "WHERE W.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA ORDER BY W.ID_APROVACAO_DIVERG_WORKFLOW DESC");
}

QString descricaoSituacaoWorkflow(const QVariant &situacao)
{
    const QString s = situacao.toString().trimmed();
    if (s == QLatin1String("R"))
        return QStringLiteral("Reprovado");
    if (s == QLatin1String("A"))
        return QStringLiteral("Aprovado");
    if (s == QLatin1String("V"))
        return QStringLiteral("Vistado");
    return QStringLiteral("Pendente");
}

QString situacaoWorkflowAtual(db::Connection &c, double sequencialNota)
{
    const db::ResultSet rs = c.query(SQLWorkflow(), daNota(sequencialNota, "SEQUENCIAL_NOTA_ENTRADA"));
    return rs.isEmpty() ? QString() : rs.value(0, QStringLiteral("SITUACAO")).toString().trimmed();
}

EfeitoWorkflow efeitoWorkflow(const QString &situacao)
{
    const QString s = situacao.trimmed();
    if (s.isEmpty() || s == QLatin1String("Reprovado"))
        return EfeitoWorkflow::Destrava;
    if (s == QLatin1String("Pendente") || s == QLatin1String("Vistado"))
        return EfeitoWorkflow::Trava;
    return EfeitoWorkflow::Mantem;
}

// ---- Sending for analysis ----

QString legendaEnviarAnalise(const QString &situacaoNota)
{
    return QString::fromUtf8(situacaoNota.trimmed() == QLatin1String("O") ? kLegendaDesfazerEnvio : kLegendaEnviarAnalise);
}

void enviaParaAnalise(db::Connection &c, double sequencialNota)
{
    c.execute(QStringLiteral("update KORVA_MAT.NOTA_ENTRADA set SITUACAO_ANTERIOR = SITUACAO, SITUACAO = 'O', %1 where sequencial_nota_entrada = :id_nota_entrada")
                  .arg(NovaVersaoNotaEntrada()),
              daNota(sequencialNota, "id_nota_entrada"));
}

QString desfazEnvioAnalise(db::Connection &c, double sequencialNota)
{
    if (!c.query(QStringLiteral("SELECT ID_NOTA_ENTRADA_DIVERGENCIA FROM KORVA_MAT.NOTA_ENTRADA_DIVERGENCIA "
                                "WHERE SEQUENCIAL_NOTA_ENTRADA = :S AND COALESCE(SITUACAO, ' ') <> 'P'"),
                 daNota(sequencialNota))
             .isEmpty())
        return QString::fromUtf8(kRecusaDesfazerEnvio);
    c.execute(QStringLiteral("update KORVA_MAT.NOTA_ENTRADA set SITUACAO = SITUACAO_ANTERIOR, SITUACAO_ANTERIOR = NULL, %1 where sequencial_nota_entrada = :id_nota_entrada")
                  .arg(NovaVersaoNotaEntrada()),
              daNota(sequencialNota, "id_nota_entrada"));
    return {};
}

// ---- Divergence lists ----

QString SQLDivergenciasNota()
{
    return QStringLiteral(
        "SELECT D.DESCRICAO OCORRENCIA, D.VALOR_A, D.VALOR_B, D.TIPO, D.ID_NOTA_ENTRADA_DIVERGENCIA, "
        "CASE WHEN N.SITUACAO IN ('F', 'C', 'R') THEN 'R' ELSE 'P' END SITUACAO, N.SITUACAO SITUACAO_NOTA "
        "FROM KORVA_MAT.NOTA_ENTRADA_DIVERGENCIA D JOIN KORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = D.SEQUENCIAL_NOTA_ENTRADA "
        "WHERE D.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA AND (:CONSOLE <> 1 OR NOT EXISTS (SELECT 1 FROM KORVA_MAT.NOTA_ENTRADA_OCORR_ITEM O "
        "WHERE O.ID_NOTA_ENTRADA_DIVERGENCIA = D.ID_NOTA_ENTRADA_DIVERGENCIA)) ORDER BY D.ID_NOTA_ENTRADA_DIVERGENCIA");
}

QString SQLDivergenciasCompra()
{
    return QStringLiteral(
        "SELECT D.DESCRICAO OCORRENCIA, D.VALOR_A, D.VALOR_B, D.TIPO, D.ID_NOTA_ENTRADA_DIVERGENCIA, "
        "CASE WHEN N.SITUACAO IN ('F', 'C', 'R') THEN 'R' ELSE 'P' END SITUACAO, N.SITUACAO SITUACAO_NOTA, O.ID_NOTA_ENTRADA_OCORRENCIA, "
        "CASE COALESCE(O.SITUACAO, 'P') WHEN 'A' THEN 'Aguardando Aprovação' WHEN 'R' THEN 'Resolvida' ELSE 'Pendente' END SITUACAO_OCORRENCIA "
        "FROM KORVA_MAT.NOTA_ENTRADA_DIVERGENCIA D JOIN KORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = D.SEQUENCIAL_NOTA_ENTRADA "
        "JOIN KORVA_MAT.NOTA_ENTRADA_OCORR_ITEM I ON I.ID_NOTA_ENTRADA_DIVERGENCIA = D.ID_NOTA_ENTRADA_DIVERGENCIA "
        "JOIN KORVA_MAT.NOTA_ENTRADA_OCORRENCIA O ON O.ID_NOTA_ENTRADA_OCORRENCIA = I.ID_NOTA_ENTRADA_OCORRENCIA "
        "WHERE D.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA AND COALESCE(O.SITUACAO, 'P') <> 'R' ORDER BY D.ID_NOTA_ENTRADA_DIVERGENCIA");
}

QString SQLItensOcorrencias()
{
    return QStringLiteral(
        "SELECT I.ID_NOTA_ENTRADA_OCORR_ITEM, I.ID_NOTA_ENTRADA_OCORRENCIA, D.DESCRICAO, "
        "CASE I.TIPO_DIVERGENCIA WHEN 'NF' THEN 'Nota Entrada x Físico' WHEN 'NO' THEN 'Nota Entrada x Ordem Compra' ELSE I.TIPO_DIVERGENCIA END "
        "DESCRICAO_TIPO_DIVERGENCIA, CASE I.SITUACAO WHEN 'P' THEN 'Pendente' WHEN 'N' THEN 'Aguardando Aprovação' WHEN 'A' THEN 'Aprovada' "
        "WHEN 'R' THEN 'Reprovada' END DESCRICAO_SITUACAO, C.DESCRICAO DESCRICAO_OCORRENCIA, C.NECESSITA_JUSTIFICATIVA, C.NECESSITA_APROVACAO, "
        "C.OPERACAO, I.JUSTIFICATIVA, O.SITUACAO SITUACAO_OCORRENCIA "
        "FROM KORVA_MAT.NOTA_ENTRADA_OCORR_ITEM I JOIN KORVA_MAT.NOTA_ENTRADA_OCORRENCIA O ON O.ID_NOTA_ENTRADA_OCORRENCIA = I.ID_NOTA_ENTRADA_OCORRENCIA "
        "JOIN KORVA_MAT.NOTA_ENTRADA_DIVERGENCIA D ON D.ID_NOTA_ENTRADA_DIVERGENCIA = I.ID_NOTA_ENTRADA_DIVERGENCIA "
        "LEFT JOIN KORVA_MAT.OCORRENCIAS_COMPRAS C ON C.ID_OCORRENCIAS_COMPRAS = I.ID_OCORRENCIAS_COMPRAS "
        "WHERE O.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA AND O.SITUACAO = 'R' ORDER BY I.ID_NOTA_ENTRADA_OCORRENCIA, I.ID_NOTA_ENTRADA_OCORR_ITEM");
}

// ---- Physical reception ----

namespace {

// The sums of the detail rows: one movement fills one pair, the others are 0.
const char *const kSomasRecepcao[] = {"PESO_NOTA",        "QTDE_NOTA",        "PESO_RECEPCAO",   "QTDE_RECEPCAO",       "PESO_REFATURAMENTO",
                                      "QTDE_REFATURAMENTO", "PESO_DEVOLUCAO", "QTDE_DEVOLUCAO",  "PESO_COMPLEMENTO",    "QTDE_COMPLEMENTO",
                                      "QTDE_AJUSTE_ENTRADA", "QTDE_AJUSTE_SAIDA"};
// Weighed only in kilograms.
bool somaDePeso(const QString &soma)
{
    return soma.startsWith(QLatin1String("PESO_"));
}

// One movement: the product key, the material code and the columns it fills, from its source.
QString movimento(const QString &produto, const QString &material, const QList<std::pair<const char *, QString>> &valores, const QString &origem)
{
    QString sql = QStringLiteral("SELECT ") + produto + QStringLiteral(" SEQUENCIAL_PRODUTO, ") + material + QStringLiteral(" CODIGO_MATERIAL");
    for (const char *soma : kSomasRecepcao) {
        QString valor = QStringLiteral("0");
        for (const auto &[coluna, expressao] : valores)
            if (qstrcmp(coluna, soma) == 0)
                valor = QStringLiteral("COALESCE(") + expressao + QStringLiteral(", 0)");
        sql += QStringLiteral(", ") + valor + QLatin1Char(' ') + QLatin1String(soma);
    }
    return sql + QStringLiteral(" FROM ") + origem;
}

// The pieces of a received product (alias P) whose item counts `quantidade`: a composition counts its
// components, a product that counts shipped quantities the item's (1 for none), any other 1.
QString pecasRecebidas(const QString &quantidade)
{
    return QStringLiteral("CASE WHEN COALESCE(P.ROMANEIO_COMPOSICAO, 0) = 1 THEN COALESCE((SELECT SUM(PC.QUANTIDADE) FROM KORVA_VEN.COMPOSICAO PC "
                          "WHERE PC.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO), 0) WHEN COALESCE(P.APURACAO_QUANTIDADE_EXPEDIDA, 0) = 1 THEN "
                          "CASE WHEN COALESCE(%1, 0) = 0 THEN 1 ELSE %1 END ELSE 1 END")
        .arg(quantidade);
}

// The grouped sums of the movements `x` for one key, weights only for the unit KG (alias `unidade`).
QString somasAgrupadas(const QString &unidade)
{
    QString sql;
    for (const char *soma : kSomasRecepcao) {
        const QString s = QLatin1String(soma);
        sql += somaDePeso(s) ? QStringLiteral(", CASE WHEN UPPER(COALESCE(%1, '')) = 'KG' THEN SUM(X.%2) ELSE 0 END %2").arg(unidade, s)
                             : QStringLiteral(", SUM(X.%1) %1").arg(s);
    }
    return sql;
}

// The detail rows of the invoice :p_sequencial_nota, in no order.
QString detalheRecepcao()
{
    const QString nota = QStringLiteral("N.SEQUENCIAL_NOTA_ENTRADA = :p_sequencial_nota");
    const QStringList movimentos{
        // The invoice's items.
        movimento(QStringLiteral("CAST(NULL AS INTEGER)"), QStringLiteral("I.CODIGO_MATERIAL"), {{"PESO_NOTA", QStringLiteral("I.QUANTIDADE")}, {"QTDE_NOTA", QStringLiteral("I.QUANTIDADE_CAIXA")}},
                  QStringLiteral("KORVA_MAT.ITEM_ENTRADA I WHERE I.SEQUENCIAL_NOTA_ENTRADA = :p_sequencial_nota")),
        // The material items of the reception of the invoice's number and series.
        movimento(QStringLiteral("CAST(NULL AS INTEGER)"), QStringLiteral("R.CODIGO_MATERIAL"), {{"PESO_RECEPCAO", QStringLiteral("R.PESO")}, {"QTDE_RECEPCAO", QStringLiteral("R.QUANTIDADE")}},
                  QStringLiteral("KORVA_VEN.ITEM_RECEPCAO_MATERIAL R JOIN KORVA_VEN.RECEPCAO_PRODUTO RP ON RP.ID_RECEPCAO_PRODUTO = R.ID_RECEPCAO_PRODUTO "
                                 "JOIN KORVA_MAT.NOTA_ENTRADA N ON N.NOTA_ENTRADA = RP.NUMERO_NOTA_ENTRADA AND N.SERIE = RP.SERIE WHERE ") + nota),
        // The product items of the reception of the invoice's number, series and supplier.
        movimento(QStringLiteral("P.SEQUENCIAL_PRODUTO"), QStringLiteral("P.CODIGO_MATERIAL"),
                  {{"PESO_RECEPCAO", QStringLiteral("R.PESO")}, {"QTDE_RECEPCAO", pecasRecebidas(QStringLiteral("R.QUANTIDADE"))}},
                  QStringLiteral("KORVA_VEN.ITEM_RECEPCAO_PRODUTO R JOIN KORVA_VEN.RECEPCAO_PRODUTO RP ON RP.ID_RECEPCAO_PRODUTO = R.ID_RECEPCAO_PRODUTO "
                                 "JOIN KORVA_MAT.NOTA_ENTRADA N ON N.NOTA_ENTRADA = RP.NUMERO_NOTA_ENTRADA AND N.SERIE = RP.SERIE "
                                 "JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR AND F.ID_ENTIDADE = RP.ID_ENTIDADE "
                                 "JOIN KORVA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = COALESCE(R.SEQUENCIAL_PRODUTO_ORIGEM, R.SEQUENCIAL_PRODUTO) WHERE ") + nota),
        // The orders re-invoiced for the invoice's bulletins without a physical reception of their own.
        movimento(QStringLiteral("P.SEQUENCIAL_PRODUTO"), QStringLiteral("P.CODIGO_MATERIAL"),
                  {{"PESO_REFATURAMENTO", QStringLiteral("IP.PESO")}, {"QTDE_REFATURAMENTO", QStringLiteral("IP.QUANTIDADE")}},
                  QStringLiteral("KORVA_VEN.BOLETIM_OCORRENCIA_DEV B JOIN KORVA_VEN.BOLETIM_PEDIDO_REFATURADO BR ON BR.ID_BOLETIM_OCORRENCIA_DEV = B.ID_BOLETIM_OCORRENCIA_DEV "
                                 "AND BR.REFATURAMENTO = 1 AND COALESCE(BR.RECEPCAO_FISICA, 0) = 0 "
                                 "JOIN KORVA_VEN.ITEM_PEDIDO IP ON IP.SEQUENCIAL_PEDIDO = BR.SEQUENCIAL_PEDIDO "
                                 "JOIN KORVA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO WHERE B.SEQUENCIAL_NOTA_ENTRADA = :p_sequencial_nota")),
        // What the return batches received of the invoice's bulletin items.
        movimento(QStringLiteral("P.SEQUENCIAL_PRODUTO"), QStringLiteral("P.CODIGO_MATERIAL"),
                  {{"PESO_RECEPCAO", QStringLiteral("L.PESO")}, {"QTDE_RECEPCAO", pecasRecebidas(QStringLiteral("L.QUANTIDADE"))}},
                  QStringLiteral("KORVA_VEN.BOLETIM_OCORRENCIA_DEV B JOIN KORVA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM BI ON BI.ID_BOLETIM_OCORRENCIA_DEV = B.ID_BOLETIM_OCORRENCIA_DEV "
                                 "JOIN KORVA_VEN.ITEM_LOTE_DEVOLUCAO L ON L.ID_BOLETIM_OCORRENCIA_DEV_ITEM = BI.ID_BOLETIM_OCORRENCIA_DEV_ITEM "
                                 "JOIN KORVA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = BI.SEQUENCIAL_PRODUTO WHERE B.SEQUENCIAL_NOTA_ENTRADA = :p_sequencial_nota")),
        // The items of the closed complement invoices of the same partner (the client for a return category).
        movimento(QStringLiteral("CAST(NULL AS INTEGER)"), QStringLiteral("IC.CODIGO_MATERIAL"),
                  {{"PESO_COMPLEMENTO", QStringLiteral("IC.QUANTIDADE")}, {"QTDE_COMPLEMENTO", QStringLiteral("IC.QUANTIDADE_CAIXA")}},
                  QStringLiteral("KORVA_MAT.NOTA_ENTRADA N LEFT JOIN KORVA_MAT.CATEGORIA_NOTA_ENTRADA C ON C.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA "
                                 "JOIN KORVA_MAT.NOTA_ENTRADA NC ON NC.NOTA_COMPLEMENTO = N.NOTA_ENTRADA AND NC.SERIE_COMPLEMENTO = N.SERIE AND NC.SITUACAO = 'F' "
                                 "AND NC.SEQUENCIAL_NOTA_ENTRADA <> N.SEQUENCIAL_NOTA_ENTRADA AND ((COALESCE(C.DEVOLUCAO, 0) = 1 AND NC.CODIGO_CLIENTE = N.CODIGO_CLIENTE) "
                                 "OR (COALESCE(C.DEVOLUCAO, 0) <> 1 AND NC.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR)) "
                                 "JOIN KORVA_MAT.ITEM_ENTRADA IC ON IC.SEQUENCIAL_NOTA_ENTRADA = NC.SEQUENCIAL_NOTA_ENTRADA WHERE ") + nota),
        // The items of the invoice's returns whose output invoice is issued.
        movimento(QStringLiteral("CAST(NULL AS INTEGER)"), QStringLiteral("ID.CODIGO_MATERIAL"), {{"PESO_DEVOLUCAO", QStringLiteral("ID.PESO")}, {"QTDE_DEVOLUCAO", QStringLiteral("ID.QUANTIDADE")}},
                  QStringLiteral("KORVA_MAT.ENTRADA_NOTA_DEVOLUCAO E JOIN KORVA_MAT.NOTA_DEVOLUCAO D ON D.ID_NOTA_DEVOLUCAO = E.ID_NOTA_DEVOLUCAO "
                                 "JOIN KORVA_MAT.NOTA_SAIDA S ON S.SEQUENCIAL_NOTA_SAIDA = D.SEQUENCIAL_NOTA_SAIDA AND S.SITUACAO = 'I' "
                                 "JOIN KORVA_MAT.ITEM_NOTA_DEVOLUCAO ID ON ID.ID_NOTA_DEVOLUCAO = D.ID_NOTA_DEVOLUCAO WHERE E.SEQUENCIAL_NOTA_ENTRADA = :p_sequencial_nota")),
        // The invoice's stock adjustments of components of the invoice's compositions.
        movimento(QStringLiteral("CAST(NULL AS INTEGER)"), QStringLiteral("A.CODIGO_MATERIAL"),
                  {{"QTDE_AJUSTE_ENTRADA", QStringLiteral("CASE WHEN A.OPERACAO = 'E' THEN A.QUANTIDADE ELSE 0 END")},
                   {"QTDE_AJUSTE_SAIDA", QStringLiteral("CASE WHEN COALESCE(A.OPERACAO, ' ') <> 'E' THEN A.QUANTIDADE ELSE 0 END")}},
                  QStringLiteral("KORVA_MAT.CONTA_CORRENTE_ESTOQUE_AJUSTE A WHERE A.SEQUENCIAL_NOTA_ENTRADA = :p_sequencial_nota AND A.CODIGO_MATERIAL IN ("
                                 "SELECT FC.CODIGO_MATERIAL FROM KORVA_VEN.COMPOSICAO CA JOIN KORVA_VEN.PRODUTO FC ON FC.SEQUENCIAL_PRODUTO = CA.SEQUENCIAL_PRODUTO_COMPONENTE "
                                 "JOIN KORVA_VEN.PRODUTO PA ON PA.SEQUENCIAL_PRODUTO = CA.SEQUENCIAL_PRODUTO JOIN KORVA_MAT.ITEM_ENTRADA IA ON IA.CODIGO_MATERIAL = PA.CODIGO_MATERIAL "
                                 "AND IA.SEQUENCIAL_NOTA_ENTRADA = :p_sequencial_nota)")),
    };
    // The parent material of a movement: the largest of the invoice's materials that is the movement's
    // own or a composition containing it; a material outside them is its own parent.
    const QString itensNota = QStringLiteral("KORVA_MAT.ITEM_ENTRADA MI WHERE MI.SEQUENCIAL_NOTA_ENTRADA = :p_sequencial_nota");
    const QString materiaisNota = QStringLiteral("SELECT MI.CODIGO_MATERIAL FROM ") + itensNota;
    const QString composicoes = QStringLiteral("KORVA_VEN.COMPOSICAO CP JOIN KORVA_VEN.PRODUTO PP ON PP.SEQUENCIAL_PRODUTO = CP.SEQUENCIAL_PRODUTO "
                                               "AND PP.CODIGO_MATERIAL IN (") + materiaisNota + QLatin1Char(')');
    const QString paisDoMaterial =
        QStringLiteral("SELECT FILHO, MAX(PAI) PAI FROM (SELECT PF.CODIGO_MATERIAL FILHO, PP.CODIGO_MATERIAL PAI FROM ") + composicoes +
        QStringLiteral(" JOIN KORVA_VEN.PRODUTO PF ON PF.SEQUENCIAL_PRODUTO = CP.SEQUENCIAL_PRODUTO_COMPONENTE UNION ALL SELECT MI.CODIGO_MATERIAL, MI.CODIGO_MATERIAL FROM ") +
        itensNota + QStringLiteral(") PM GROUP BY FILHO");
    const QString paisDoProduto = QStringLiteral("SELECT CP.SEQUENCIAL_PRODUTO_COMPONENTE FILHO, MAX(PP.CODIGO_MATERIAL) PAI FROM ") + composicoes +
                                  QStringLiteral(" GROUP BY CP.SEQUENCIAL_PRODUTO_COMPONENTE");
    const QString x = QLatin1Char('(') + movimentos.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(") X ");
    // The movements of a material, then those of received products without a material code.
    return QStringLiteral("SELECT X.CODIGO_MATERIAL PRODUTO, M.NOME DESCRICAO_PRODUTO, M.CODIGO_UNIDADE_MEDIDA UNIDADE, "
                          "COALESCE(PM.PAI, X.CODIGO_MATERIAL) CODIGO_MATERIAL_PAI, X.CODIGO_MATERIAL") +
           somasAgrupadas(QStringLiteral("M.CODIGO_UNIDADE_MEDIDA")) + QStringLiteral(" FROM ") + x +
           QStringLiteral("LEFT JOIN KORVA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = X.CODIGO_MATERIAL LEFT JOIN (") + paisDoMaterial +
           QStringLiteral(") PM ON PM.FILHO = X.CODIGO_MATERIAL WHERE X.CODIGO_MATERIAL IS NOT NULL "
                          "GROUP BY X.CODIGO_MATERIAL, M.NOME, M.CODIGO_UNIDADE_MEDIDA, PM.PAI UNION ALL "
                          "SELECT COALESCE(P.CODIGO_PRODUTO, CAST(P.SEQUENCIAL_PRODUTO AS VARCHAR(20))) PRODUTO, P.DESCRICAO DESCRICAO_PRODUTO, "
                          "P.CODIGO_UNIDADE_MEDIDA UNIDADE, PP.PAI CODIGO_MATERIAL_PAI, CAST(NULL AS VARCHAR(20)) CODIGO_MATERIAL") +
           somasAgrupadas(QStringLiteral("P.CODIGO_UNIDADE_MEDIDA")) + QStringLiteral(" FROM ") + x +
           QStringLiteral("JOIN KORVA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = X.SEQUENCIAL_PRODUTO LEFT JOIN (") + paisDoProduto +
           QStringLiteral(") PP ON PP.FILHO = X.SEQUENCIAL_PRODUTO WHERE X.CODIGO_MATERIAL IS NULL "
                          "GROUP BY P.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO, P.DESCRICAO, P.CODIGO_UNIDADE_MEDIDA, PP.PAI");
}

// What arrived against what was invoiced: each detail column with its sign, in the weight or the pieces.
struct TermoDiferenca
{
    const char *coluna;
    int sinal;
    bool peso;
};
const TermoDiferenca kTermosDiferenca[] = {
    {"PESO_RECEPCAO", 1, true},     {"PESO_REFATURAMENTO", 1, true}, {"PESO_COMPLEMENTO", 1, true}, {"PESO_DEVOLUCAO", 1, true},
    {"QTDE_AJUSTE_SAIDA", 1, true}, {"QTDE_AJUSTE_ENTRADA", -1, true}, {"PESO_NOTA", -1, true},      {"QTDE_RECEPCAO", 1, false},
    {"QTDE_REFATURAMENTO", 1, false}, {"QTDE_COMPLEMENTO", 1, false}, {"QTDE_DEVOLUCAO", 1, false},  {"QTDE_NOTA", -1, false},
};

// The difference of the weight or the pieces of the detail rows of alias `a`.
QString expressaoDiferenca(bool peso, const QString &a)
{
    QString e;
    for (const TermoDiferenca &t : kTermosDiferenca)
        if (t.peso == peso)
            e += (t.sinal > 0 ? QStringLiteral(" + ") : QStringLiteral(" - ")) + a + QLatin1Char('.') + QLatin1String(t.coluna);
    return QStringLiteral("(0") + e + QLatin1Char(')');
}

// The comparison per parent material of the invoice :P_SEQUENCIAL_NOTA_ENTRADA, in no order: the sums of
// its detail rows, the company's weight-loss limit as the tolerance, and a difference to settle when the
// weight or the pieces differ by more than the tolerance (percent of the invoice's); a material the
// invoice leaves out of the comparison is struck through and never has one.
QString comparacaoRecepcao()
{
    const QString p = QStringLiteral(":P_SEQUENCIAL_NOTA_ENTRADA");
    QString detalhe = detalheRecepcao();
    detalhe.replace(QStringLiteral(":p_sequencial_nota"), p);
    const struct
    {
        const char *mestre, *detalhe;
    } somas[] = {{"PESO_NOTA", "PESO_NOTA"},
                 {"QTDE_NOTA", "QTDE_NOTA"},
                 {"PESO_RECEPCAO", "PESO_RECEPCAO"},
                 {"QTDE_RECEPCAO", "QTDE_RECEPCAO"},
                 {"PESO_REFATURAMENTO", "PESO_REFATURAMENTO"},
                 {"QTDE_REFATURAMENTO", "QTDE_REFATURAMENTO"},
                 {"AJUSTE_ENTRADA", "QTDE_AJUSTE_ENTRADA"},
                 {"AJUSTE_SAIDA", "QTDE_AJUSTE_SAIDA"},
                 {"PESO_NF_COMPLEMENTO", "PESO_COMPLEMENTO"},
                 {"QTDE_NF_COMPLEMENTO", "QTDE_COMPLEMENTO"},
                 {"PESO_NF_DEVOLUCAO", "PESO_DEVOLUCAO"},
                 {"QTDE_NF_DEVOLUCAO", "QTDE_DEVOLUCAO"}};
    QString colunas;
    for (const auto &s : somas)
        colunas += QStringLiteral("SUM(D.%1) %2, ").arg(QLatin1String(s.detalhe), QLatin1String(s.mestre));
    const QString foraDaTolerancia =
        QStringLiteral("G.DESCONSIDERAR = '0' AND (ABS(G.DIFERENCA_PESO) > G.PESO_NOTA * COALESCE(G.TOLERANCIA, 0) / 100.0 "
                       "OR ABS(G.DIFERENCA_QTDE) > G.QTDE_NOTA * COALESCE(G.TOLERANCIA, 0) / 100.0)");
    return QStringLiteral("SELECT G.*, SUBSTR(G.CODIGO_MATERIAL || ' - ' || COALESCE(G.DESCRICAO_MATERIAL, ''), 1, 255) PRODUTO, "
                          "CASE WHEN %1 THEN 1 ELSE 0 END DIFERENCA_AJUSTE_MANUAL, "
                          "CASE WHEN %1 THEN '%2' END COMO_RESOLVER FROM (")
               .arg(foraDaTolerancia, QString::fromUtf8(kComoResolverRecepcao)) +
           QStringLiteral("SELECT D.CODIGO_MATERIAL_PAI CODIGO_MATERIAL, M.NOME DESCRICAO_MATERIAL, M.CODIGO_UNIDADE_MEDIDA UNIDADE, T.TOLERANCIA, ") +
           colunas +
           QStringLiteral("0 AJUSTE_ENTRADA_PC, 0 AJUSTE_SAIDA_PC, 0 PESO_SAIDA, 0 QUANTIDADE_SAIDA, SUM%1 DIFERENCA_PESO, SUM%2 DIFERENCA_QTDE, "
                          "CASE WHEN MAX(DC.CODIGO_MATERIAL) IS NULL THEN '0' ELSE '1' END DESCONSIDERAR FROM (")
               .arg(expressaoDiferenca(true, QStringLiteral("D")), expressaoDiferenca(false, QStringLiteral("D"))) +
           detalhe +
           QStringLiteral(") D LEFT JOIN KORVA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = D.CODIGO_MATERIAL_PAI "
                          "LEFT JOIN KORVA_MAT.RECEPCAO_FISICA_DESCONSIDERADA DC ON DC.SEQUENCIAL_NOTA_ENTRADA = %1 AND DC.CODIGO_MATERIAL = D.CODIGO_MATERIAL_PAI "
                          "CROSS JOIN (SELECT MAX(PR.LIMITE_QUEBRA_PESO) TOLERANCIA FROM KORVA_MAT.NOTA_ENTRADA N LEFT JOIN KORVA_VEN.PARAMETROS PR "
                          "ON PR.CODIGO_EMPRESA = N.CODIGO_EMPRESA WHERE N.SEQUENCIAL_NOTA_ENTRADA = %1) T WHERE D.CODIGO_MATERIAL_PAI IS NOT NULL "
                          "GROUP BY D.CODIGO_MATERIAL_PAI, M.NOME, M.CODIGO_UNIDADE_MEDIDA, T.TOLERANCIA) G")
               .arg(p);
}

} // namespace

QString SQLDivergenciaRecepcaoFisica()
{
    return QStringLiteral("SELECT R.* FROM (") + comparacaoRecepcao() + QStringLiteral(") R ORDER BY R.CODIGO_MATERIAL");
}

QString SQLDivergenciaRecepcaoFisicaDet()
{
    return QStringLiteral("SELECT R.* FROM (") + detalheRecepcao() + QStringLiteral(") R ORDER BY R.CODIGO_MATERIAL_PAI, R.PRODUTO");
}

DiferencaRecepcao diferencaRecepcao(const db::ResultSet &detalhe, const QString &materialPai)
{
    DiferencaRecepcao d;
    auto v = [&](int linha, const char *coluna) { return detalhe.value(linha, QString::fromLatin1(coluna)).toDouble(); };
    for (int i = 0; i < detalhe.rowCount(); ++i) {
        if (detalhe.value(i, QStringLiteral("CODIGO_MATERIAL_PAI")).toString() != materialPai)
            continue;
        for (const TermoDiferenca &t : kTermosDiferenca)
            (t.peso ? d.peso : d.qtde) += t.sinal * v(i, t.coluna);
    }
    return d;
}

bool possuiDiferencaRecepcaoFisica(db::Connection &c, double sequencialNota)
{
    return !c.query(QStringLiteral("SELECT R.CODIGO_MATERIAL FROM (") + comparacaoRecepcao() + QStringLiteral(") R WHERE R.DIFERENCA_AJUSTE_MANUAL >= 1"),
                    daNota(sequencialNota, "P_SEQUENCIAL_NOTA_ENTRADA"))
                .isEmpty();
}

QString toleranciaDesc(const QVariant &tolerancia)
{
    if (tolerancia.isNull() || !tolerancia.isValid())
        return {};
    QString t = QString::number(tolerancia.toDouble(), 'f', 2);
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    t += QLatin1Char('%');
    return t.rightJustified(9, QLatin1Char(' '));
}

bool diferencaPesoNegativa(const QVariant &diferenca)
{
    // The whole-number value of what is shown (four decimals): -0.4 is 0 and not drawn as negative,
    // -0.99996 shows as -1,0000 and is.
    return !diferenca.isNull() && std::trunc(std::round(diferenca.toDouble() * 10000.0) / 10000.0) < 0;
}

EstiloCelulaRecepcao estiloCelulaRecepcao(const CelulaRecepcao &c)
{
    EstiloCelulaRecepcao e;
    if (c.desconsiderar) {
        e.texto = QColor(Qt::black);
        e.riscado = true;
    }
    if (c.diferencaPeso) {
        e.negrito = diferencaPesoNegativa(c.valor);
        e.texto = e.negrito ? QColor(Qt::red) : QColor(Qt::black);
    }
    // The selected row: white on navy, except the weight difference while the highlight switch is on.
    if (c.selecionada && !(c.diferencaPeso && c.itemRecepcaoSelect)) {
        e.fundo = QColor(10, 36, 106);
        e.texto = QColor(Qt::white);
    }
    return e;
}

// ---- Payment protocol ----

QString SQLProtocolo()
{
    return QStringLiteral(
        "SELECT T.SEQUENCIAL_TITULO_PAGAR CHAVE, E.CODIGO_ESPECIE, T.NUMERO_TITULO TITULO, T.DATA_VENCIMENTO, T.DATA_EMISSAO, T.CODIGO_EMPRESA, "
        "T.CODIGO_EMPRESA_LOCAL, T.CODIGO_BANCO, T.NUMERO_TITULO_BANCO, F.CGC CNPJ_FORNECEDOR, "
        "F.CODIGO_FORNECEDOR || ' - ' || COALESCE(F.RAZAO_SOCIAL, '') RAZAO_SOCIAL_FORNECEDOR, F.NOME_FANTASIA FANTASIA_FORNECEDOR, "
        "F.ENDERECO ENDERECO_FORNECEDOR1, F.UF ENDERECO_FORNECEDOR2, N.ESPECIE, N.NOTA_ENTRADA, N.DATA_ENTRADA DATA_ENTRADA_NOTA, "
        "C.SEQUENCIAL_CATEGORIA_ENTRADA || ' - ' || COALESCE(C.DESCRICAO, '') CATEGORIA_NOTA, T.VALOR VALOR_TITULO, N.VALOR_TOTAL VALOR_NOTA, T.OBSERVACAO, "
        "FAV.RAZAO_SOCIAL NOME_VENDEDOR_FAV, "
        "CASE WHEN T.CODIGO_BANCO_FORNECEDOR IS NULL THEN NULL ELSE T.CODIGO_BANCO_FORNECEDOR || ' - ' || COALESCE(B.NOME, '') END BANCO_FAV, "
        "T.CODIGO_AGENCIA_FORNECEDOR CODIGO_AGENCIA_FAV, T.DIGITO_AGENCIA_FORNECEDOR DIGITO_AGENCIA_FAV, "
        "T.CONTA_CORRENTE_FORNECEDOR CONTA_CORRENTE_FORNECEDOR_FAV, T.DIGITO_CONTA_FORNECEDOR DIGITO_CONTA_CORRENTE_FAV "
        "FROM KORVA_FIN.TITULO_PAGAR T JOIN KORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA "
        "LEFT JOIN KORVA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO "
        "LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR "
        "LEFT JOIN KORVA_MAT.FORNECEDOR FAV ON FAV.CODIGO_FORNECEDOR = T.CODIGO_FAVORECIDO "
        "LEFT JOIN KORVA_MAT.CATEGORIA_NOTA_ENTRADA C ON C.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA "
        "LEFT JOIN KORVA_FIN.BANCO B ON B.CODIGO_BANCO = T.CODIGO_BANCO_FORNECEDOR "
        "WHERE COALESCE(T.ORIGEM, ' ') <> 'A' AND ((T.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA AND NOT EXISTS (SELECT 1 FROM "
        "KORVA_MAT.VENCIMENTOS_NOTA V WHERE V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)) OR EXISTS (SELECT 1 FROM KORVA_MAT.VENCIMENTOS_NOTA V "
        "WHERE V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR AND V.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA)) "
        "ORDER BY T.DATA_VENCIMENTO, T.SEQUENCIAL_TITULO_PAGAR");
}

MascarasProtocolo mascarasProtocolo(int codigoPais)
{
    if (codigoPais == 5860)
        return {QStringLiteral("000-###-#######"), QStringLiteral("000-###-#######-#")};
    return {};
}

QString formataNumeroProtocolo(const QString &mascara, const QString &numero)
{
    if (mascara.isEmpty())
        return numero;
    QString digitos;
    for (QChar ch : numero)
        if (ch.isDigit())
            digitos += ch;
    const qsizetype posicoes = mascara.count(QLatin1Char('0')) + mascara.count(QLatin1Char('#'));
    // A number longer than the mask is printed as it is rather than cut.
    if (digitos.size() > posicoes)
        return numero;
    digitos = digitos.rightJustified(posicoes, QLatin1Char('0'));
    QString out;
    qsizetype i = 0;
    for (QChar m : mascara)
        out += (m == QLatin1Char('0') || m == QLatin1Char('#')) ? digitos.at(i++) : m;
    return out;
}

} // namespace korva::entry_invoice
