/*
 * Keeps the derived header values of an entry invoice in step: its total, the sums brought up from
 * its items and its weights. The free functions do the arithmetic on the record's fields and know
 * nothing of the window. TotaisNotaEntrada sits on top of them, reading the fields as the user
 * enters and leaves an edit, then calling the total and the item-tax callback. The record itself
 * is the shared state, so a result is pending in the dataset until something saves it.
 */
#include "entry_invoice/core/NotaEntradaTotais.h"

#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/db/Params.h"

namespace korva::entry_invoice {

using dataset::DataSet;

namespace {

bool emEdicao(const DataSet &ds)
{
    return ds.State() == dataset::dsEdit || ds.State() == dataset::dsInsert;
}

// The number a field holds (0 for NULL); a value that is not a number raises with the field's name.
long double numeroDoCampo(const DataSet &ds, const char *campo)
{
    // Stricter than valorOuZero, which turns unreadable text into 0. The sum behind VALOR_TOTAL
    // goes through here so that a bad column stops the calculation.
    const QVariant v = ds.FieldByName(QString::fromLatin1(campo)).Value();
    if (v.isNull())
        return 0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        throw core::Exception(QStringLiteral("Não foi possível calcular o Valor Total da nota: o campo %1 não contém um número (\"%2\").")
                                  .arg(QLatin1String(campo), v.toString()));
    return d;
}

double valorOuZero(const DataSet &ds, const char *campo)
{
    const QVariant v = ds.FieldByName(QString::fromLatin1(campo)).Value();
    return v.isNull() ? 0.0 : v.toDouble();
}

} // namespace

// The sum grows in a local variable and the field is written last, so an exception midway leaves
// the old VALOR_TOTAL, though the record may already be in edit. With FRETE 50, TOTAL_PRODUTOS
// 1000, DESPESAS_ACESSORIAS 20, VALOR_IPI 100, DESCONTOS 70 and the rest NULL, the result is 1100.
// VALOR_IMPOSTO_IMPORTACAO is not a term.
void CalculaValorTotal(DataSet &nota)
{
    if (!emEdicao(nota))
        nota.Edit();
    long double total = 0;
    for (const char *c : {"FRETE", "TOTAL_PRODUTOS", "DESPESAS_ACESSORIAS", "VALOR_IPI", "VICMSMONORETEN", "SUBSTITUICAO_ICMS", "VALOR_SERVICO"})
        total += numeroDoCampo(nota, c);
    total -= numeroDoCampo(nota, "DESCONTOS");
    nota.FieldByName(QStringLiteral("VALOR_TOTAL")).SetValue(double(total));
}

// VALOR_TOTAL is not recomputed by this function, although three of the fields it writes
// (SUBSTITUICAO_ICMS, FRETE, VICMSMONORETEN) are terms of that total.
void AtualizaValorNota(dataset::Query &nota, const std::function<void()> &grava)
{
    const db::ResultSet r = nota.connection().query(
        QStringLiteral("SELECT NVL(SUM(valor_icms_st),0), NVL(SUM(valor_frete),0), NVL(SUM(valor_imposto_importacao),0),\n"
                       "       NVL(SUM(QBCMONORETEN),0), NVL(SUM(VICMSMONORETEN),0)\n"
                       "  FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :S"),
        db::Params{}.set(QStringLiteral("S"), valorOuZero(nota, "SEQUENCIAL_NOTA_ENTRADA"), db::ParamType::Float));
    if (!emEdicao(nota))
        nota.Edit();
    // Matched to the SELECT by position: column 0 goes to SUBSTITUICAO_ICMS, column 2 to
    // VALOR_IMPOSTO_IMPORTACAO. Reordering one list without the other would put sums in the wrong
    // fields.
    const char *campos[] = {"SUBSTITUICAO_ICMS", "FRETE", "VALOR_IMPOSTO_IMPORTACAO", "QBCMONORETEN", "VICMSMONORETEN"};
    for (int i = 0; i < 5; ++i)
        nota.FieldByName(QString::fromLatin1(campos[i])).SetValue(r.value(0, i).toDouble());
    if (grava)
        grava();
    // The state is tested again because a save can take the record out of edit.
    if (!emEdicao(nota))
        nota.Edit();
}

void PesoNota(DataSet &nota, db::Connection &c)
{
    // A product with PESO_LIQUIDO 2.5 and 12 in QUANTIDADE_CAIXA weighs 30 net; with 6 packs of
    // 0.02, an EM.PESO of 0.3 and an EMBALAGEM_COLETIVA of 0.1 its tare is 0.52, so gross is
    // 30.52. SUM gives NULL when no item joins a product, hence the NULL tests below.
    const db::ResultSet r = c.query(
        QStringLiteral("SELECT SUM(X.LIQUIDO) PESO_LIQUIDO_NOTA, SUM(X.LIQUIDO + X.TARA) PESO_BRUTO_NOTA FROM (\n"
                       "  SELECT CASE WHEN IE.UNIDADE_ENTRADA = 'KG' THEN IE.QUANTIDADE\n"
                       "              WHEN COALESCE(P.APURACAO_QUANTIDADE_EXPEDIDA, 0) = 0 THEN NVL(IE.QUANTIDADE_CAIXA, IE.QUANTIDADE) * P.PESO_LIQUIDO\n"
                       "              ELSE IE.QUANTIDADE END LIQUIDO,\n"
                       "         NVL(P.QUANTIDADE_EMBALAGEM, 1) * NVL(P.EMBALAGEM_INDIVIDUAL, 0) + NVL(EM.PESO, 0) + NVL(P.EMBALAGEM_COLETIVA, 0) TARA\n"
                       "    FROM KORVA_MAT.ITEM_ENTRADA IE\n"
                       "    INNER JOIN KORVA_VEN.PRODUTO P ON P.CODIGO_MATERIAL = IE.CODIGO_MATERIAL\n"
                       "    LEFT JOIN KORVA_VEN.EMBALAGEM EM ON EM.ID_EMBALAGEM = P.ID_EMBALAGEM\n"
                       "   WHERE IE.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota) X"),
        db::Params{}.set(QStringLiteral("sequencial_nota"), valorOuZero(nota, "SEQUENCIAL_NOTA_ENTRADA"), db::ParamType::Float));
    nota.FieldByName(QStringLiteral("PESO_BRUTO")).SetValue(r.value(0, 1).isNull() ? 0.0 : r.value(0, 1).toDouble());
    nota.FieldByName(QStringLiteral("PESO_LIQUIDO")).SetValue(r.value(0, 0).isNull() ? 0.0 : r.value(0, 0).toDouble());
}

bool ItensComDesconto(db::Connection &c, double sequencialNotaEntrada)
{
    return !c.query(QStringLiteral("SELECT 1 FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :S "
                                   "AND (COALESCE(VALOR_DESCONTO, 0) > 0 OR COALESCE(PERCENTUAL_DESCONTO, 0) > 0)"),
                    db::Params{}.set(QStringLiteral("S"), sequencialNotaEntrada, db::ParamType::Float))
                .isEmpty();
}

// The record is held by reference and must outlive this object; the context is kept as the
// object's own copy.
TotaisNotaEntrada::TotaisNotaEntrada(DataSet &nota, ContextoTotais contexto) : m_nota(nota), m_ctx(std::move(contexto)) {}

// Each old/new pair starts equal, so no pair shows a difference until an edit is entered or left.
void TotaisNotaEntrada::LeValores()
{
    old_total_produtos = new_total_produtos = valor("TOTAL_PRODUTOS");
    old_despesas_acessorias = new_despesas_acessorias = valor("DESPESAS_ACESSORIAS");
    old_descontos = new_descontos = valor("DESCONTOS");
}

bool TotaisNotaEntrada::editando() const
{
    return emEdicao(m_nota);
}

double TotaisNotaEntrada::valor(const char *campo) const
{
    return valorOuZero(m_nota, campo);
}

void TotaisNotaEntrada::recalculaItens()
{
    if (m_ctx.RecalculaImpostoItens)
        m_ctx.RecalculaImpostoItens();
}

void TotaisNotaEntrada::Valor_Total()
{
    if (m_ctx.v_nf_importacao_cat108)
        return;
    CalculaValorTotal(m_nota);
}

// The old value is taken before the field is cleared: with 1500 stored, old_total_produtos keeps
// 1500 while the field becomes 0 for retyping. A missing possuiBoletins callback counts as no
// bulletins.
void TotaisNotaEntrada::DBEdit7Enter()
{
    old_total_produtos = valor("TOTAL_PRODUTOS");
    if (!m_ctx.solicitarBoletimOcorrencia)
        return;
    if (m_ctx.possuiBoletins && m_ctx.possuiBoletins()) {
        core::MessageDlg(QStringLiteral("Não é possível alterar o \"Valor Produtos\", pois existe Boletim de Ocorrencia vinculado na Nota de Entrada "),
                         core::mtWarning, core::mbOK);
        // Control must leave the method here, or the refused change would still zero the field
        // below.
        core::Abort();
    }
    if (!editando())
        m_nota.Edit();
    m_nota.FieldByName(QStringLiteral("TOTAL_PRODUTOS")).SetValue(0.0);
}

void TotaisNotaEntrada::DBEdit7Exit()
{
    if (!editando())
        return;
    // With products at 0, as after the clearing on entry, VALOR_TOTAL is left as it stands; the
    // item recalculation still runs.
    if (valor("TOTAL_PRODUTOS") > 0)
        Valor_Total();
    new_total_produtos = valor("TOTAL_PRODUTOS");
    recalculaItens();
}

void TotaisNotaEntrada::DBEdit9Enter()
{
    old_despesas_acessorias = valor("DESPESAS_ACESSORIAS");
}

void TotaisNotaEntrada::DBEdit9Exit()
{
    if (!editando())
        return;
    new_despesas_acessorias = valor("DESPESAS_ACESSORIAS");
    if (valor("TOTAL_PRODUTOS") > 0)
        Valor_Total();
    recalculaItens();
}

void TotaisNotaEntrada::DBEdit8Exit()
{
    if (!editando())
        return;
    new_descontos = valor("DESCONTOS");
    // Header and item discounts exclude each other: 0 passes true and enables the item edits, 15
    // passes false.
    if (m_ctx.habilitaDescontoItens)
        m_ctx.habilitaDescontoItens(new_descontos <= 0);
    if (valor("TOTAL_PRODUTOS") > 0)
        Valor_Total();
    recalculaItens();
}

// Unlike the product, expense and discount exits, this one recomputes the total even with products
// at 0 and does not recalculate the items. The three handlers below share this behaviour.
void TotaisNotaEntrada::DBEdit6Exit()
{
    if (editando())
        Valor_Total();
}
void TotaisNotaEntrada::DBEdit26Exit()
{
    DBEdit6Exit();
}
void TotaisNotaEntrada::DBEdit27Exit()
{
    DBEdit6Exit();
}
void TotaisNotaEntrada::DBEdit29Exit()
{
    DBEdit6Exit();
}

// There is no edit-state test here, so merely entering this edit puts a browsing record in edit,
// unless the CAT 108 rule returns first.
void TotaisNotaEntrada::DBEdit10Enter()
{
    Valor_Total();
}

} // namespace korva::entry_invoice
