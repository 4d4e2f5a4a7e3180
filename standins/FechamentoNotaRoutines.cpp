#include "standins/Schema.h"

#include "standins/RotinasInternas.h"

#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "platform/db/Errors.h"
#include "platform/db/Routines.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <tuple>

namespace korva::standins {

namespace {

using db::Connection;
using db::Params;
using db::Routine;
using db::RoutineRegistry;
using db::ScalarFunction;
using internal::valorItem;

} // namespace

// The lines of an allocation table, each its percentage of a total in cents (KorvaRoutines.cpp).
void rateiaTabela(Connection &c, const QVariant &idTabela, qint64 totalCentavos,
                  const std::function<void(const QVariant &empenho, const QVariant &objeto, double valor)> &grava);

} // namespace korva::standins

// --- Closing an entry invoice ----------------------------------------------------------------------------

namespace korva::standins {

namespace {

// The stock rows of a closed invoice, written by the database itself: one row per item when the invoice's
// SITUACAO becomes 'F' (material, warehouse, stock quantity, the invoice's number as the document) and
// removed again when it leaves 'F'. The rows of other origins that name the invoice stay.
void instalaGatilhoEstoqueNota(Connection &c)
{
    const QString insere = QStringLiteral(
        "INSERT INTO %1conta_corrente_estoque (sequencial_conta_corrente, sequencial_material, sequencial_nota_entrada, documento, "
        "sequencial_item_entrada, codigo_almoxarifado, quantidade) "
        "SELECT (SELECT COALESCE(MAX(cc.sequencial_conta_corrente), 0) FROM %1conta_corrente_estoque cc) "
        "+ ROW_NUMBER() OVER (ORDER BY i.sequencial_item_entrada), "
        "COALESCE(i.sequencial_material, (SELECT m.sequencial_material FROM %1material m WHERE m.codigo_material = i.codigo_material)), "
        "NEW.sequencial_nota_entrada, NEW.nota_entrada, i.sequencial_item_entrada, i.codigo_almoxarifado, COALESCE(i.quantidade_und, i.quantidade) "
        "FROM %1item_entrada i WHERE i.sequencial_nota_entrada = NEW.sequencial_nota_entrada; ");
    const QString remove = QStringLiteral("DELETE FROM %1conta_corrente_estoque WHERE sequencial_nota_entrada = OLD.sequencial_nota_entrada "
                                          "AND sequencial_item_entrada IS NOT NULL; ");
    if (c.backend() == db::Backend::SQLite) {
        c.execute(QStringLiteral("CREATE TRIGGER KORVA_MAT.TG_NOTA_ENTRADA_ESTOQUE_FECHA AFTER UPDATE OF SITUACAO ON NOTA_ENTRADA "
                                 "WHEN NEW.SITUACAO = 'F' AND COALESCE(OLD.SITUACAO, ' ') <> 'F' BEGIN ") +
                  insere.arg(QString()) + QStringLiteral("END"));
        c.execute(QStringLiteral("CREATE TRIGGER KORVA_MAT.TG_NOTA_ENTRADA_ESTOQUE_REABRE AFTER UPDATE OF SITUACAO ON NOTA_ENTRADA "
                                 "WHEN OLD.SITUACAO = 'F' AND COALESCE(NEW.SITUACAO, ' ') <> 'F' BEGIN ") +
                  remove.arg(QString()) + QStringLiteral("END"));
        return;
    }
    const QString s = QStringLiteral("korva_mat.");
    c.execute(QStringLiteral("CREATE OR REPLACE FUNCTION korva_mat.tg_nota_entrada_estoque() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                             "IF NEW.situacao = 'F' AND COALESCE(OLD.situacao, ' ') <> 'F' THEN ") +
              insere.arg(s) + QStringLiteral("ELSIF OLD.situacao = 'F' AND COALESCE(NEW.situacao, ' ') <> 'F' THEN ") + remove.arg(s) +
              QStringLiteral("END IF; RETURN NEW; END $$"));
    c.execute(QStringLiteral("CREATE TRIGGER tg_nota_entrada_estoque AFTER UPDATE OF situacao ON korva_mat.nota_entrada "
                             "FOR EACH ROW EXECUTE FUNCTION korva_mat.tg_nota_entrada_estoque()"));
}

double chaveRotina(const Params &p, const char *nome)
{
    return p.value(QString::fromLatin1(nome)).toDouble();
}

// The pending console items of an invoice: the codes of the material of each occurrence item of its
// divergences that is not finished ('F'), in order, joined by ", "; "NENHUMA" when there is none.
QVariant ocorrenciaPendente(Connection &c, const QVector<QVariant> &a)
{
    const db::ResultSet rs = c.query(QStringLiteral("SELECT I.CODIGO_MATERIAL FROM KORVA_MAT.NOTA_ENTRADA_OCORR_ITEM I "
                                                    "JOIN KORVA_MAT.NOTA_ENTRADA_DIVERGENCIA D ON D.ID_NOTA_ENTRADA_DIVERGENCIA = I.ID_NOTA_ENTRADA_DIVERGENCIA "
                                                    "WHERE D.SEQUENCIAL_NOTA_ENTRADA = :N AND COALESCE(I.SITUACAO, 'P') <> 'F' "
                                                    "ORDER BY I.ID_NOTA_ENTRADA_OCORR_ITEM"),
                                     Params{}.set(QStringLiteral("N"), a.value(0).toDouble(), db::ParamType::Float));
    QStringList itens;
    for (int i = 0; i < rs.rowCount(); ++i)
        itens << QStringLiteral("Item ") + rs.value(i, 0).toString();
    return itens.isEmpty() ? QStringLiteral("NENHUMA") : itens.join(QStringLiteral(", "));
}

} // namespace

// KORVA_MAT.PKG_NOTA_ENTRADA.VINCULAR_OCORRENCIA(complement, origin): the origin's console occurrences name
// the complement; DESVINCULAR_OCORRENCIA(invoice): the occurrences that name the invoice as their
// complement name none. KORVA_MAT.PKG_NOTA_ENTRADA_OCORR_ITEM.VERIFICA_OCORRENCIA_PENDENTE(invoice): see
// ocorrenciaPendente. KORVA_FIN.PKG_TITULO_PAGAR.CONCATENA_ITENS_OBS_TITULO(invoice): the invoice's titles
// (through its due dates, or its own titles when it has none) get "Itens: " and the item's material codes
// in item order, joined by ", "; APAGAR_ITENS_OBS_TITULO(invoice) clears them again.
void registerFechamentoNotaRoutines(RoutineRegistry &r)
{
    r.addRoutine(Routine{QStringLiteral("KORVA_MAT.STANDIN_GATILHOS.ESTOQUE_NOTA_ENTRADA"), {},
                         [](Connection &c, Params &) { instalaGatilhoEstoqueNota(c); }, {}});
    r.addRoutine(Routine{QStringLiteral("KORVA_MAT.PKG_NOTA_ENTRADA.VINCULAR_OCORRENCIA"),
                         {QStringLiteral("P_SEQUENCIAL_NOTA_COMPLEMENTO"), QStringLiteral("P_SEQUENCIAL_NOTA_VINCULADA")},
                         [](Connection &c, Params &p) {
                             Params k;
                             k.set(QStringLiteral("C"), chaveRotina(p, "P_SEQUENCIAL_NOTA_COMPLEMENTO"), db::ParamType::Float);
                             k.set(QStringLiteral("V"), chaveRotina(p, "P_SEQUENCIAL_NOTA_VINCULADA"), db::ParamType::Float);
                             c.execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA_OCORRENCIA SET SEQUENCIAL_NOTA_COMPLEMENTO = :C "
                                                      "WHERE SEQUENCIAL_NOTA_ENTRADA = :V"),
                                       k);
                         },
                         {}});
    r.addRoutine(Routine{QStringLiteral("KORVA_MAT.PKG_NOTA_ENTRADA.DESVINCULAR_OCORRENCIA"), {QStringLiteral("P_SEQUENCIAL_NOTA_ENTRADA")},
                         [](Connection &c, Params &p) {
                             c.execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA_OCORRENCIA SET SEQUENCIAL_NOTA_COMPLEMENTO = NULL "
                                                      "WHERE SEQUENCIAL_NOTA_COMPLEMENTO = :N"),
                                       Params{}.set(QStringLiteral("N"), chaveRotina(p, "P_SEQUENCIAL_NOTA_ENTRADA"), db::ParamType::Float));
                         },
                         {}});
    r.addFunction(ScalarFunction{
        QStringLiteral("KORVA_MAT.PKG_NOTA_ENTRADA_OCORR_ITEM.VERIFICA_OCORRENCIA_PENDENTE"), 1, ocorrenciaPendente,
        QStringLiteral(R"(CREATE OR REPLACE FUNCTION korva_mat.pkg_nota_entrada_ocorr_item__verifica_ocorrencia_pendente(p_nota NUMERIC)
RETURNS TEXT LANGUAGE sql STABLE AS $$
SELECT COALESCE((SELECT string_agg('Item ' || i.codigo_material, ', ' ORDER BY i.id_nota_entrada_ocorr_item)
                   FROM korva_mat.nota_entrada_ocorr_item i
                   JOIN korva_mat.nota_entrada_divergencia d ON d.id_nota_entrada_divergencia = i.id_nota_entrada_divergencia
                  WHERE d.sequencial_nota_entrada = p_nota AND COALESCE(i.situacao, 'P') <> 'F'), 'NENHUMA') $$)"),
        false});
    const auto titulos = QStringLiteral("WHERE SEQUENCIAL_TITULO_PAGAR IN (SELECT V.SEQUENCIAL_TITULO_PAGAR FROM KORVA_MAT.VENCIMENTOS_NOTA V "
                                        "WHERE V.SEQUENCIAL_NOTA_ENTRADA = :N) "
                                        "OR (SEQUENCIAL_NOTA_ENTRADA = :N AND NOT EXISTS (SELECT 1 FROM KORVA_MAT.VENCIMENTOS_NOTA V "
                                        "WHERE V.SEQUENCIAL_NOTA_ENTRADA = :N))");
    r.addRoutine(Routine{QStringLiteral("KORVA_FIN.PKG_TITULO_PAGAR.CONCATENA_ITENS_OBS_TITULO"), {QStringLiteral("P_SEQUENCIAL_NOTA")},
                         [titulos](Connection &c, Params &p) {
                             Params k;
                             k.set(QStringLiteral("N"), chaveRotina(p, "P_SEQUENCIAL_NOTA"), db::ParamType::Float);
                             const db::ResultSet itens = c.query(QStringLiteral("SELECT CODIGO_MATERIAL FROM KORVA_MAT.ITEM_ENTRADA "
                                                                                "WHERE SEQUENCIAL_NOTA_ENTRADA = :N ORDER BY SEQUENCIAL_ITEM_ENTRADA"),
                                                                 k);
                             QStringList codigos;
                             for (int i = 0; i < itens.rowCount(); ++i)
                                 codigos << itens.value(i, 0).toString();
                             // The column holds 4,000 characters: a longer list ends in "...".
                             QString texto = QStringLiteral("Itens: ") + codigos.join(QStringLiteral(", "));
                             if (texto.size() > 4000)
                                 texto = texto.left(3997) + QStringLiteral("...");
                             k.set(QStringLiteral("O"), codigos.isEmpty() ? QVariant() : QVariant(texto), db::ParamType::String);
                             c.execute(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR SET OBSERVACAO_ITENS = :O ") + titulos, k);
                         },
                         {}});
    r.addRoutine(Routine{QStringLiteral("KORVA_FIN.PKG_TITULO_PAGAR.APAGAR_ITENS_OBS_TITULO"), {QStringLiteral("P_SEQUENCIAL_NOTA")},
                         [titulos](Connection &c, Params &p) {
                             c.execute(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR SET OBSERVACAO_ITENS = NULL ") + titulos,
                                       Params{}.set(QStringLiteral("N"), chaveRotina(p, "P_SEQUENCIAL_NOTA"), db::ParamType::Float));
                         },
                         {}});
}

} // namespace korva::standins

// --- Advances linked to an entry invoice ------------------------------------------------------------------

namespace korva::standins {

namespace {

// KORVA_MAT.STANDIN.CONTA_ADIANTAMENTO_NOTA(invoice, title): what an advance or contract title linked to
// the invoice counts against it, recorded once in KORVA_MAT.VENCIMENTOS_NOTA: the advance's open value
// (its value less what invoices counted of it, its offsets and its reimbursement) up to what the invoice's
// total still lacks, never below 0, to the cent. Returns the amount counted, null when nothing was recorded.
QVariant contaAdiantamentoNota(Connection &c, const QVector<QVariant> &a)
{
    Params k;
    k.set(QStringLiteral("N"), valorItem(a.value(0)), db::ParamType::Float);
    k.set(QStringLiteral("T"), valorItem(a.value(1)), db::ParamType::Float);
    if (!c.query(QStringLiteral("SELECT 1 FROM KORVA_MAT.VENCIMENTOS_NOTA WHERE SEQUENCIAL_NOTA_ENTRADA = :N AND SEQUENCIAL_TITULO_PAGAR = :T"), k).isEmpty())
        return {};
    const db::ResultSet t = c.query(
        QStringLiteral("SELECT COALESCE(T.VALOR, 0) - COALESCE((SELECT SUM(V.VALOR_PAGO) FROM KORVA_MAT.VENCIMENTOS_NOTA V "
                       "WHERE V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR), 0) "
                       "- COALESCE(KORVA_FIN.PKG_TITULO_PAGAR.VALORCOMPENSACAOADIANTAMENTO(T.SEQUENCIAL_TITULO_PAGAR), 0) "
                       "- KORVA_FIN.PKG_ADIANTAMENTO_FORNECEDOR.VALOR_RESSARCIMENTO(T.ID_ADIANTAMENTO_FORNECEDOR), T.CODIGO_FORNECEDOR, "
                       "(SELECT COALESCE(N.VALOR_TOTAL, 0) - COALESCE((SELECT SUM(V.VALOR_PAGO) FROM KORVA_MAT.VENCIMENTOS_NOTA V "
                       "WHERE V.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA), 0) FROM KORVA_MAT.NOTA_ENTRADA N "
                       "WHERE N.SEQUENCIAL_NOTA_ENTRADA = :N) "
                       "FROM KORVA_FIN.TITULO_PAGAR T WHERE T.SEQUENCIAL_TITULO_PAGAR = :T"),
        k);
    if (t.isEmpty() || t.value(0, 2).isNull())
        return {};
    const double valor = std::max(0.0, std::min(t.value(0, 0).toDouble(), t.value(0, 2).toDouble()));
    k.set(QStringLiteral("F"), t.value(0, 1), db::ParamType::Float);
    k.set(QStringLiteral("V"), double(qRound64(valor * 100.0)) / 100.0, db::ParamType::Float);
    c.execute(QStringLiteral("INSERT INTO KORVA_MAT.VENCIMENTOS_NOTA (SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_TITULO_PAGAR, CODIGO_FORNECEDOR, VALOR_PAGO) "
                             "VALUES (:N, :T, :F, :V)"),
              k);
    return k.value(QStringLiteral("V"));
}

const char *kContaAdiantamentoPostgres = R"(CREATE OR REPLACE FUNCTION korva_mat.standin__conta_adiantamento_nota(p_nota NUMERIC, p_titulo NUMERIC)
RETURNS NUMERIC LANGUAGE plpgsql AS $$
DECLARE v_aberto NUMERIC; v_falta NUMERIC; v_fornecedor NUMERIC; v_valor NUMERIC;
BEGIN
  IF EXISTS (SELECT 1 FROM korva_mat.vencimentos_nota v WHERE v.sequencial_nota_entrada = p_nota AND v.sequencial_titulo_pagar = p_titulo) THEN
    RETURN NULL;
  END IF;
  SELECT COALESCE(t.valor, 0) - COALESCE((SELECT SUM(v.valor_pago) FROM korva_mat.vencimentos_nota v
                                           WHERE v.sequencial_titulo_pagar = t.sequencial_titulo_pagar), 0)
         - COALESCE(korva_fin.pkg_titulo_pagar__valorcompensacaoadiantamento(t.sequencial_titulo_pagar), 0)
         - korva_fin.pkg_adiantamento_fornecedor__valor_ressarcimento(t.id_adiantamento_fornecedor), t.codigo_fornecedor
    INTO v_aberto, v_fornecedor FROM korva_fin.titulo_pagar t WHERE t.sequencial_titulo_pagar = p_titulo;
  SELECT COALESCE(n.valor_total, 0) - COALESCE((SELECT SUM(v.valor_pago) FROM korva_mat.vencimentos_nota v
                                                 WHERE v.sequencial_nota_entrada = n.sequencial_nota_entrada), 0)
    INTO v_falta FROM korva_mat.nota_entrada n WHERE n.sequencial_nota_entrada = p_nota;
  IF v_aberto IS NULL OR v_falta IS NULL THEN
    RETURN NULL;
  END IF;
  v_valor := ROUND(GREATEST(0, LEAST(v_aberto, v_falta)), 2);
  INSERT INTO korva_mat.vencimentos_nota (sequencial_nota_entrada, sequencial_titulo_pagar, codigo_fornecedor, valor_pago)
  VALUES (p_nota, p_titulo, v_fornecedor, v_valor);
  RETURN v_valor;
END $$)";

// The trigger: an advance or contract title that takes an invoice (SEQUENCIAL_NOTA_ENTRADA set or changed)
// counts against it. Unlinking (the column set to null) records nothing; the caller removes the due date.
void instalaGatilhoVinculoAdiantamento(Connection &c)
{
    const QString quando = QStringLiteral("NEW.ORIGEM IN ('A', 'T') AND NEW.SEQUENCIAL_NOTA_ENTRADA IS NOT NULL "
                                          "AND (OLD.SEQUENCIAL_NOTA_ENTRADA IS NULL OR OLD.SEQUENCIAL_NOTA_ENTRADA <> NEW.SEQUENCIAL_NOTA_ENTRADA)");
    if (c.backend() == db::Backend::SQLite) {
        c.execute(QStringLiteral("CREATE TRIGGER KORVA_FIN.TG_TITULO_PAGAR_VINCULO_NOTA AFTER UPDATE OF SEQUENCIAL_NOTA_ENTRADA ON TITULO_PAGAR WHEN ") +
                  quando + QStringLiteral(" BEGIN SELECT ") + db::sqliteFunctionName(QStringLiteral("KORVA_MAT.STANDIN.CONTA_ADIANTAMENTO_NOTA")) +
                  QStringLiteral("(NEW.SEQUENCIAL_NOTA_ENTRADA, NEW.SEQUENCIAL_TITULO_PAGAR); END"));
        return;
    }
    c.execute(QStringLiteral("CREATE OR REPLACE FUNCTION korva_fin.tg_titulo_pagar_vinculo_nota() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                             "IF ") +
              quando +
              QStringLiteral(" THEN PERFORM korva_mat.standin__conta_adiantamento_nota(NEW.sequencial_nota_entrada, NEW.sequencial_titulo_pagar); "
                             "END IF; RETURN NEW; END $$"));
    c.execute(QStringLiteral("CREATE TRIGGER tg_titulo_pagar_vinculo_nota AFTER UPDATE OF sequencial_nota_entrada ON korva_fin.titulo_pagar "
                             "FOR EACH ROW EXECUTE FUNCTION korva_fin.tg_titulo_pagar_vinculo_nota()"));
}

} // namespace

void registerVinculoAdiantamentoRoutines(RoutineRegistry &r)
{
    r.addFunction(ScalarFunction{QStringLiteral("KORVA_MAT.STANDIN.CONTA_ADIANTAMENTO_NOTA"), 2, contaAdiantamentoNota,
                                 QString::fromUtf8(kContaAdiantamentoPostgres), false});
    r.addRoutine(Routine{QStringLiteral("KORVA_FIN.STANDIN_GATILHOS.VINCULO_ADIANTAMENTO_NOTA"), {},
                         [](Connection &c, Params &) { instalaGatilhoVinculoAdiantamento(c); }, {}});
}

// --- Order look-up ---

namespace {

// The calendar day of a date argument as SQLite hands it over (a date-time, or the layer's text).
QDate diaDoArgumento(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    return QDate::fromString(v.toString().left(10), QStringLiteral("yyyy-MM-dd"));
}

} // namespace

// KORVA.DIAS_ENTRE(start, end): the whole days from the start's calendar day to the end's, negative when the
// end comes first; null when either is missing. The day arithmetic the order look-up's delay needs.
void registerPesquisaOrdemRoutines(RoutineRegistry &r)
{
    r.addFunction(ScalarFunction{
        QStringLiteral("KORVA.DIAS_ENTRE"), 2,
        [](Connection &, const QVector<QVariant> &a) -> QVariant {
            const QDate inicio = a.value(0).isNull() ? QDate() : diaDoArgumento(a.value(0));
            const QDate fim = a.value(1).isNull() ? QDate() : diaDoArgumento(a.value(1));
            if (!inicio.isValid() || !fim.isValid())
                return QVariant();
            return QVariant(inicio.daysTo(fim));
        },
        QStringLiteral("CREATE OR REPLACE FUNCTION korva.dias_entre(p_inicio TIMESTAMP, p_fim TIMESTAMP) RETURNS INTEGER LANGUAGE sql "
                       "IMMUTABLE AS $$ SELECT CAST(p_fim AS DATE) - CAST(p_inicio AS DATE) $$"),
        true});
}

// The tax and nature functions the print forms call with the invoice key. The boxes of the forms hold the
// taxed ICMS (and IPI) of the invoice: only the lines of treatment 1 ("Tributado") count; exempt, other,
// difference and tax-substitution lines (the ICMS ST lines share kind 1 with treatment 5) stay out. No such
// line gives 0. The nature of the invoice is that of its first item (lowest item key); null without items.
namespace {

ScalarFunction somaTributada(const char *nome, int tipoImposto, const char *coluna)
{
    const QString sql = QStringLiteral("SELECT COALESCE(SUM(%1), 0) FROM KORVA_MAT.TRIBUTACAO_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :N "
                                       "AND CODIGO_TIPO_IMPOSTO = %2 AND CODIGO_TIPO_TRIBUTACAO = 1")
                            .arg(QLatin1String(coluna))
                            .arg(tipoImposto);
    const QString pg = QStringLiteral("CREATE OR REPLACE FUNCTION %1(p_nota NUMERIC) RETURNS NUMERIC LANGUAGE sql STABLE AS $$ "
                                      "SELECT COALESCE(SUM(t.%2), 0) FROM korva_mat.tributacao_entrada t "
                                      "WHERE t.sequencial_nota_entrada = p_nota AND t.codigo_tipo_imposto = %3 "
                                      "AND t.codigo_tipo_tributacao = 1 $$")
                           .arg(QString::fromLatin1(nome).toLower(), QString::fromLatin1(coluna).toLower())
                           .arg(tipoImposto);
    return ScalarFunction{QString::fromLatin1(nome), 1,
                          [sql](Connection &c, const QVector<QVariant> &a) -> QVariant {
                              return c.scalar(sql, Params{}.set(QStringLiteral("N"), a.value(0).toDouble(), db::ParamType::Float));
                          },
                          pg, false};
}

ScalarFunction naturezaDaNota(const char *nome)
{
    return ScalarFunction{
        QString::fromLatin1(nome), 1,
        [](Connection &c, const QVector<QVariant> &a) -> QVariant {
            const db::ResultSet r = c.query(QStringLiteral("SELECT CODIGO_NATUREZA_OPERACAO FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :N "
                                                           "ORDER BY SEQUENCIAL_ITEM_ENTRADA"),
                                            Params{}.set(QStringLiteral("N"), a.value(0).toDouble(), db::ParamType::Float));
            return r.isEmpty() ? QVariant() : r.value(0, 0);
        },
        QStringLiteral("CREATE OR REPLACE FUNCTION %1(p_nota NUMERIC) RETURNS TEXT LANGUAGE sql STABLE AS $$ "
                       "SELECT i.codigo_natureza_operacao FROM korva_mat.item_entrada i WHERE i.sequencial_nota_entrada = p_nota "
                       "ORDER BY i.sequencial_item_entrada LIMIT 1 $$")
            .arg(QString::fromLatin1(nome).toLower()),
        false};
}

} // namespace

void registerImpressaoNotaRoutines(RoutineRegistry &r)
{
    r.addFunction(somaTributada("KORVA_MAT.F_BASE_ICMS", 1, "BASE_CALCULO"));
    r.addFunction(somaTributada("KORVA_MAT.F_VALOR_ICMS", 1, "IMPOSTO_CREDITADO"));
    r.addFunction(somaTributada("KORVA_MAT.F_VALOR_IPI", 2, "IMPOSTO_CREDITADO"));
    r.addFunction(naturezaDaNota("KORVA_MAT.F_NATUREZA_OPERACAO"));
    r.addFunction(naturezaDaNota("KORVA_MAT.NATUREZA_DEVOLUCAO"));
}

} // namespace korva::standins
