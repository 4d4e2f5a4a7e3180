/*
 * Keeps the records that hang off an invoice's entry item: its CIAP instalments, its
 * serial-and-plate rows, the assets made from its units and its first validity lot. The code is
 * reached by registered name, either as routines taking named parameters or as scalar functions
 * that have both a C++ body and a PostgreSQL body. Triggers on the item row run the asset-making
 * function, which reads the stored item, creates the serial-and-plate rows and then the assets; in
 * C++ it does so through the same code that serves the routines, on PostgreSQL in its own SQL.
 * That order matters, because assets are linked by position to rows that must already exist. All
 * state is in the database, and asset codes are shared between items, so they are handed out under
 * a lock on a single numbering row.
 */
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

// --- An entry item's assets, CIAP instalments and lots ----------------------------------------------------

#include <algorithm>

namespace korva::standins {

namespace {

// Starts a parameter set with the item's key bound as :I. It comes back by value, so a caller can
// add further placeholders to its own copy; a statement run with it has to name the item :I.
Params chaveItemBem(double item)
{
    return Params{}.set(QStringLiteral("I"), item, db::ParamType::Float);
}

// GERAR_PARCELA_ITEM_ENTRADA: the item's instalments 1..n replaced; each carries the instalment value to
// four places and the last one what is left of the credit, so that the count and the sum match it.
void geraParcelasCiap(Connection &c, Params &p)
{
    const double item = valorItem(p.value(QStringLiteral("P_SEQUENCIAL_ITEM_ENTRADA")));
    // The count is cut to a whole number. With zero or less the loop below never runs, so the call
    // just removes the instalments the item had.
    const int n = int(valorItem(p.value(QStringLiteral("P_NUMERO_PARCELAS"))));
    const double credito = valorItem(p.value(QStringLiteral("P_VALOR_CREDITO")));
    // Rounded before use because this is the figure stored on every instalment but the last; the
    // remainder has to be worked out from the stored figures, not from the unrounded one.
    const double parcela = std::nearbyint(valorItem(p.value(QStringLiteral("P_VALOR_PARCELA"))) * 10000.0) / 10000.0;
    // Cleared first so that a second call with another count or value replaces the plan instead of
    // adding a second set of numbers 1..n.
    c.execute(QStringLiteral("DELETE FROM KORVA_MAT.ITEM_ENTRADA_BEM_CIAP WHERE SEQUENCIAL_ITEM_ENTRADA = :I"), chaveItemBem(item));
    double lancado = 0;
    for (int i = 1; i <= n; ++i) {
        // The last instalment absorbs the rounding. A credit of 1000 in 48 parts with a value of
        // 20.833333 gives 47 instalments of 20.8333, together 979.1651, and a last one of 20.8349.
        // With n = 1 the given instalment value is ignored and the single row carries the whole
        // credit, rounded to four places.
        const double valor = i < n ? parcela : std::nearbyint((credito - lancado) * 10000.0) / 10000.0;
        lancado += valor;
        Params w = chaveItemBem(item);
        // Keys travel as floating-point parameters throughout this code; a double holds whole
        // numbers exactly up to 2^53, so sequence values below that lose nothing.
        w.set(QStringLiteral("K"), double(c.nextSequenceValue(QStringLiteral("KORVA_MAT.SQ_ITEM_ENTRADA_BEM_CIAP"))), db::ParamType::Float);
        w.set(QStringLiteral("N"), i, db::ParamType::Integer);
        w.set(QStringLiteral("V"), valor, db::ParamType::Float);
        c.execute(QStringLiteral("INSERT INTO KORVA_MAT.ITEM_ENTRADA_BEM_CIAP (ID_ITEM_ENTRADA_BEM_CIAP, SEQUENCIAL_ITEM_ENTRADA, NUMERO_PARCELA, VALOR) "
                                 "VALUES (:K, :I, :N, :V)"),
                  w);
    }
}

// GERA_ITEM_ENTRADA_BEM: one serial-and-plate row per whole unit of the new quantity; rows already there
// stay, rows beyond the quantity (the newest) go.
void geraItemEntradaBem(Connection &c, Params &p)
{
    const double item = valorItem(p.value(QStringLiteral("P_SEQUENCIAL_ITEM_ENTRADA")));
    // The small allowance keeps a quantity that arithmetic left just under a whole number from
    // losing a unit: 2.9999999999 counts as 3, while 2.7 still counts as 2. A negative quantity
    // becomes 0, which removes every row of the item. The same formula is used wherever units are
    // counted here, and the counts must agree for rows and assets to pair up.
    const int quantidade = std::max(0, int(std::floor(valorItem(p.value(QStringLiteral("P_QUANTIDADE_NEW"))) + 1e-9)));
    // The ascending key order decides which rows survive a smaller quantity, and it is the order
    // in which assets are later linked to rows.
    const db::ResultSet linhas =
        c.query(QStringLiteral("SELECT ID_ITEM_ENTRADA_BEM FROM KORVA_MAT.ITEM_ENTRADA_BEM WHERE SEQUENCIAL_ITEM_ENTRADA = :I ORDER BY ID_ITEM_ENTRADA_BEM"),
                chaveItemBem(item));
    // At most one of the two loops does any work, since both compare the target with the row count
    // read above. With 5 rows and a quantity of 3, the rows at positions 3 and 4 go, the two
    // highest keys; the three older rows keep whatever serial, plate or asset link they hold.
    for (int i = quantidade; i < linhas.rowCount(); ++i)
        c.execute(QStringLiteral("DELETE FROM KORVA_MAT.ITEM_ENTRADA_BEM WHERE ID_ITEM_ENTRADA_BEM = :K"),
                  Params{}.set(QStringLiteral("K"), valorItem(linhas.value(i, 0)), db::ParamType::Float));
    // With 2 rows and a quantity of 4 this runs for i = 2 and 3. New rows carry just their key and
    // the item; the asset link is filled in when the assets are made.
    for (int i = linhas.rowCount(); i < quantidade; ++i) {
        Params w = chaveItemBem(item);
        w.set(QStringLiteral("K"), double(c.nextSequenceValue(QStringLiteral("KORVA_MAT.SQ_ITEM_ENTRADA_BEM"))), db::ParamType::Float);
        c.execute(QStringLiteral("INSERT INTO KORVA_MAT.ITEM_ENTRADA_BEM (ID_ITEM_ENTRADA_BEM, SEQUENCIAL_ITEM_ENTRADA) VALUES (:K, :I)"), w);
    }
}

// EXCLUIR_BEM: the assets the item created, and their links from its serial-and-plate rows.
void excluiBensItem(Connection &c, Params &p)
{
    const Params k = chaveItemBem(valorItem(p.value(QStringLiteral("P_SEQUENCIAL_ITEM_ENTRADA"))));
    // The links are cleared before the assets are deleted, so no row is left pointing to an asset
    // that is gone. The serial-and-plate rows themselves stay and can be linked again by a later
    // INCLUIR_BEM.
    c.execute(QStringLiteral("UPDATE KORVA_MAT.ITEM_ENTRADA_BEM SET ID_BEM = NULL WHERE SEQUENCIAL_ITEM_ENTRADA = :I"), k);
    c.execute(QStringLiteral("DELETE FROM KORVA_FIS.BEM WHERE SEQUENCIAL_ITEM_ENTRADA = :I"), k);
}

// The parameter names of INCLUIR_BEM, used both to register the routine and to fill its parameters
// from a stored item. The position of each name is part of the contract: geraBensItem pairs this
// list with its own column list by index, so a name added, removed or moved here needs the same
// change there.
const QStringList &parametrosIncluirBem()
{
    // Built once, on the first call, and then shared, which is why it can be returned by
    // reference.
    static const QStringList nomes = {
        QStringLiteral("P_NOTA"), QStringLiteral("P_QUANTIDADE"), QStringLiteral("P_ITEM"), QStringLiteral("P_DESCRICAO"),
        QStringLiteral("P_COMPLEMENTO"), QStringLiteral("P_CATEGORIA"), QStringLiteral("P_MARCA"), QStringLiteral("P_MODELO"),
        QStringLiteral("P_VALOR"), QStringLiteral("P_BASE_DEPRECIACAO"), QStringLiteral("P_VIDA_UTIL"), QStringLiteral("P_TAXA"),
        QStringLiteral("P_ACUMULADA"), QStringLiteral("P_OBJETO_CUSTO"), QStringLiteral("P_LOCAL"), QStringLiteral("P_RESPONSAVEL"),
        QStringLiteral("P_ID_BEM"), QStringLiteral("P_OBSERVACAO_LOCAL"), QStringLiteral("P_CODIGO_INICIAL"), QStringLiteral("P_VALOR_CIAP"),
        QStringLiteral("P_CREDITA_PIS"), QStringLiteral("P_ALIQUOTA_PIS"), QStringLiteral("P_CREDITA_COFINS"), QStringLiteral("P_ALIQUOTA_COFINS"),
        QStringLiteral("P_ID_AGREGADO"), QStringLiteral("P_PARCELAS_CIAP"), QStringLiteral("P_ORIGINAL_CIAP")};
    return nomes;
}

// INCLUIR_BEM: one asset per whole unit of the quantity, numbered from the initial code on (a code another
// item's asset holds is skipped), each linked to the next serial-and-plate row of the item.
void incluiBensItem(Connection &c, Params &p)
{
    // Reads a parameter by its plain name; the values are passed on as they came, and those needed
    // for arithmetic or as keys go through valorItem at the point of use.
    const auto v = [&p](const char *nome) { return p.value(QString::fromLatin1(nome)); };
    const double item = valorItem(v("P_ITEM"));
    // The asset's company is taken from the invoice header, as it is not among the routine's
    // parameters.
    const QVariant empresa = c.scalar(QStringLiteral("SELECT CODIGO_EMPRESA FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :N"),
                                      Params{}.set(QStringLiteral("N"), valorItem(v("P_NOTA")), db::ParamType::Float));
    const int quantidade = std::max(0, int(std::floor(valorItem(v("P_QUANTIDADE")) + 1e-9)));
    // Read once, before any asset is made. The i-th asset takes the i-th row of this list, whether
    // or not that row already has a link, so a link found there is overwritten.
    const db::ResultSet linhas =
        c.query(QStringLiteral("SELECT ID_ITEM_ENTRADA_BEM FROM KORVA_MAT.ITEM_ENTRADA_BEM WHERE SEQUENCIAL_ITEM_ENTRADA = :I ORDER BY ID_ITEM_ENTRADA_BEM"),
                chaveItemBem(item));
    // Codes are checked and taken under the numbering's row lock, as every numbering of assets does.
    c.execute(QStringLiteral("UPDATE KORVA_FIS.NUMERACAO_BEM SET ATUALIZACOES = ATUALIZACOES WHERE ID_NUMERACAO_BEM = 1"));
    // The UPDATE above changes no value; it is there to hold the row, and the hold lasts until the
    // transaction ends. The caller's transaction therefore has to span this whole routine:
    // otherwise another one could take a code between the check below and the insert.
    double codigo = valorItem(v("P_CODIGO_INICIAL"));
    for (int i = 0; i < quantidade; ++i) {
        // Looks for the next code not held by another item. Assets without an item count as
        // another's, because their null becomes -1, while this item's own assets do not block a
        // code. Starting at 100 with 101 held elsewhere, three units get 100, 102 and 103.
        while (!c.query(QStringLiteral("SELECT 1 FROM KORVA_FIS.BEM WHERE CODIGO_BEM = :C AND COALESCE(SEQUENCIAL_ITEM_ENTRADA, -1) <> :I"),
                        chaveItemBem(item).set(QStringLiteral("C"), codigo, db::ParamType::Float))
                    .isEmpty())
            codigo += 1;
        const double idBem = double(c.nextSequenceValue(QStringLiteral("KORVA_FIS.SQ_BEM")));
        // Every unit gets the same values; just the key and the code differ between the assets of
        // one call. The amounts are stored in full on each asset, not divided by the quantity, so
        // P_VALOR has to be the value of one unit, as it is when geraBensItem passes
        // VALOR_UNITARIO_ITEM.
        Params w;
        w.set(QStringLiteral("K"), idBem, db::ParamType::Float);
        w.set(QStringLiteral("C"), codigo, db::ParamType::Float);
        w.set(QStringLiteral("E"), empresa, db::ParamType::Float);
        w.set(QStringLiteral("I"), item, db::ParamType::Float);
        w.set(QStringLiteral("D"), v("P_DESCRICAO"), db::ParamType::String);
        w.set(QStringLiteral("CO"), v("P_COMPLEMENTO"), db::ParamType::String);
        w.set(QStringLiteral("CAT"), v("P_CATEGORIA"), db::ParamType::Float);
        w.set(QStringLiteral("MA"), v("P_MARCA"), db::ParamType::Float);
        w.set(QStringLiteral("MO"), v("P_MODELO"), db::ParamType::Float);
        w.set(QStringLiteral("VA"), v("P_VALOR"), db::ParamType::Float);
        w.set(QStringLiteral("BD"), v("P_BASE_DEPRECIACAO"), db::ParamType::Float);
        w.set(QStringLiteral("VU"), v("P_VIDA_UTIL"), db::ParamType::Float);
        w.set(QStringLiteral("TX"), v("P_TAXA"), db::ParamType::Float);
        w.set(QStringLiteral("AC"), v("P_ACUMULADA"), db::ParamType::Float);
        w.set(QStringLiteral("OC"), v("P_OBJETO_CUSTO"), db::ParamType::Float);
        w.set(QStringLiteral("LO"), v("P_LOCAL"), db::ParamType::Float);
        w.set(QStringLiteral("RE"), v("P_RESPONSAVEL"), db::ParamType::String);
        w.set(QStringLiteral("OL"), v("P_OBSERVACAO_LOCAL"), db::ParamType::String);
        w.set(QStringLiteral("VC"), v("P_VALOR_CIAP"), db::ParamType::Float);
        w.set(QStringLiteral("CP"), v("P_CREDITA_PIS"), db::ParamType::String);
        w.set(QStringLiteral("AP"), v("P_ALIQUOTA_PIS"), db::ParamType::Float);
        w.set(QStringLiteral("CC"), v("P_CREDITA_COFINS"), db::ParamType::String);
        w.set(QStringLiteral("ACO"), v("P_ALIQUOTA_COFINS"), db::ParamType::Float);
        w.set(QStringLiteral("AG"), v("P_ID_AGREGADO"), db::ParamType::Float);
        w.set(QStringLiteral("NP"), v("P_PARCELAS_CIAP"), db::ParamType::Float);
        w.set(QStringLiteral("OR"), v("P_ORIGINAL_CIAP"), db::ParamType::Float);
        c.execute(QStringLiteral("INSERT INTO KORVA_FIS.BEM (ID_BEM, CODIGO_BEM, CODIGO_EMPRESA, SEQUENCIAL_ITEM_ENTRADA, DESCRICAO, COMPLEMENTO, "
                                 "ID_CATEGORIA, ID_MARCA_BEM, ID_MODELO_BEM, VALOR_AQUISICAO, VALOR_BASE_DEPRECIACAO, VIDA_UTIL, TAXA_DEPRECIACAO, "
                                 "VALOR_DEPRECIACAO_ACUMULADA, CODIGO_OBJETO_CUSTO, ID_LOCAL, RESPONSAVEL, OBSERVACAO_LOCAL, VALOR_BASE_CIAP, "
                                 "CREDITA_PIS, ALIQUOTA_PIS, CREDITA_COFINS, ALIQUOTA_COFINS, ID_AGREGADO, NUMERO_PARCELA_CIAP, VALOR_ORIGINAL_CIAP) "
                                 "VALUES (:K, :C, :E, :I, :D, :CO, :CAT, :MA, :MO, :VA, :BD, :VU, :TX, :AC, :OC, :LO, :RE, :OL, :VC, :CP, :AP, :CC, :ACO, "
                                 ":AG, :NP, :OR)"),
                  w);
        // When the item has fewer serial-and-plate rows than units, the remaining assets are still
        // created and simply have no row linked to them.
        if (i < linhas.rowCount())
            c.execute(QStringLiteral("UPDATE KORVA_MAT.ITEM_ENTRADA_BEM SET ID_BEM = :B WHERE ID_ITEM_ENTRADA_BEM = :K"),
                      Params{}.set(QStringLiteral("B"), idBem, db::ParamType::Float).set(QStringLiteral("K"), valorItem(linhas.value(i, 0)), db::ParamType::Float));
        // Steps past the code just used. The search above ignores this item's own assets, so
        // without this step the next unit would be given the same code again.
        codigo += 1;
    }
}

// GERA_LOTE_VALIDADE: an item without lots gets one blank lot (quantity 0, no validity) of the material's
// product in the material's own unit, or of its first product; nothing for an item with lots or a
// material without products.
void geraLoteValidade(Connection &c, Params &p)
{
    const double item = valorItem(p.value(QStringLiteral("P_SEQUENCIAL_ITEM_ENTRADA")));
    // Makes the routine harmless to repeat: one existing lot of any product is enough to leave the
    // item as it is.
    if (!c.query(QStringLiteral("SELECT 1 FROM KORVA_MAT.LOTE_VALIDADE WHERE SEQUENCIAL_ITEM_ENTRADA = :I"), chaveItemBem(item)).isEmpty())
        return;
    // Products in the material's own unit sort first, and the lowest key wins within each group.
    // The outer join keeps products whose material row is missing; their unit comparison is null,
    // so they fall into the second group instead of dropping out.
    const db::ResultSet produtos = c.query(
        QStringLiteral("SELECT P.SEQUENCIAL_PRODUTO FROM KORVA_VEN.PRODUTO P LEFT JOIN KORVA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = P.CODIGO_MATERIAL "
                       "WHERE P.CODIGO_MATERIAL = :M "
                       "ORDER BY CASE WHEN P.CODIGO_UNIDADE_MEDIDA = M.CODIGO_UNIDADE_MEDIDA THEN 0 ELSE 1 END, P.SEQUENCIAL_PRODUTO"),
        Params{}.set(QStringLiteral("M"), p.value(QStringLiteral("P_CODIGO_MATERIAL")).toString(), db::ParamType::String));
    if (produtos.isEmpty())
        return;
    Params w = chaveItemBem(item);
    w.set(QStringLiteral("K"), double(c.nextSequenceValue(QStringLiteral("KORVA_MAT.SQ_LOTE_VALIDADE"))), db::ParamType::Float);
    w.set(QStringLiteral("P"), valorItem(produtos.value(0, 0)), db::ParamType::Float);
    c.execute(QStringLiteral("INSERT INTO KORVA_MAT.LOTE_VALIDADE (ID_LOTE_VALIDADE, SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_PRODUTO, QUANTIDADE) "
                             "VALUES (:K, :I, :P, 0)"),
              w);
}

// KORVA_MAT.STANDIN.GERA_BENS_ITEM(item): what the database makes of a stored item of an asset operation
// (A or T of its invoice's category) that carries asset data or CIAP: its serial-and-plate rows, one per
// whole unit of its stock quantity, when it has none; and its assets, numbered from its initial code on,
// when it has none and no other item's asset (any company) holds that code. An occupied code is the item
// save's to move (INCLUIR_BEM). Run by the item row's triggers; returns the number of assets made.
QVariant geraBensItem(Connection &c, const QVector<QVariant> &a)
{
    // Returns without touching anything unless the item passes each test in turn, so the triggers
    // can call it on every matching write. It writes to other tables than ITEM_ENTRADA and so does
    // not set off the item's own triggers again.
    const double item = valorItem(a.value(0));
    const db::ResultSet rs = c.query(
        QStringLiteral("SELECT I.SEQUENCIAL_NOTA_ENTRADA, I.QUANTIDADE_UND, I.DESCRICAO_BEM, I.COMPLEMENTO_BEM, I.ID_CATEGORIA_BEM, I.ID_MARCA_BEM, "
                       "I.ID_MODELO_BEM, I.VALOR_UNITARIO_ITEM, I.VALOR_BASE_DEPRECIACAO_BEM, I.VIDA_UTIL_BEM, I.TAXA_DEPRECIACAO_BEM, "
                       "I.VALOR_DEPRECIACAO_ACUMULADA, I.CODIGO_OBJETO_CUSTO_BEM, I.ID_LOCAL_BEM, I.RESPONSAVEL_BEM, I.ID_BEM, I.OBSERVACAO_LOCAL_BEM, "
                       "I.CODIGO_BEM_INICIAL, I.VALOR_BASE_CIAP_BEM, I.CREDITA_PIS, I.ALIQUOTA_PIS, I.CREDITA_COFINS, I.ALIQUOTA_COFINS, I.ID_AGREGADO, "
                       "I.NUMERO_PARCELA_CIAP_BEM, I.VALOR_ORIGINAL_CIAP_BEM, I.GERAR_CIAP_BEM, C.CONTROLE_PATRIMONIAL, C.OPERACAO_CONTROLE_PATRIMONIAL "
                       "FROM KORVA_MAT.ITEM_ENTRADA I JOIN KORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA "
                       "LEFT JOIN KORVA_MAT.CATEGORIA_NOTA_ENTRADA C ON C.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA "
                       "WHERE I.SEQUENCIAL_ITEM_ENTRADA = :I"),
        chaveItemBem(item));
    if (rs.isEmpty())
        return 0;
    // Columns are fetched by bare name, without the table alias, so a column added to the query
    // must not share its name with one already selected.
    const auto v = [&rs](const char *coluna) { return rs.value(0, QString::fromLatin1(coluna)); };
    // Just the first letter counts, whatever its case or leading blanks. An invoice without a
    // category comes through the outer join with nulls, gives an empty letter and stops at the
    // next test.
    const QString operacao = v("OPERACAO_CONTROLE_PATRIMONIAL").toString().trimmed().left(1).toUpper();
    if (valorItem(v("CONTROLE_PATRIMONIAL")) != 1 || (operacao != QLatin1String("A") && operacao != QLatin1String("T")))
        return 0;
    // Text made up of blanks counts as missing, the same as null.
    const auto vazio = [&v](const char *coluna) { return v(coluna).isNull() || v(coluna).toString().trimmed().isEmpty(); };
    // An item with no asset data at all still goes on when it is marked for CIAP, and then gets
    // its serial-and-plate rows even though it has no initial code.
    if (vazio("DESCRICAO_BEM") && vazio("ID_CATEGORIA_BEM") && vazio("ID_MARCA_BEM") && vazio("ID_MODELO_BEM") && vazio("CODIGO_BEM_INICIAL") &&
        valorItem(v("GERAR_CIAP_BEM")) != 1)
        return 0;
    // The test for existing rows matters because geraItemEntradaBem fits the rows to the quantity
    // and would delete some after a reduction. An ordinary update of the item leaves existing rows
    // alone; adjusting them to a new quantity takes an explicit call of GERA_ITEM_ENTRADA_BEM.
    if (c.query(QStringLiteral("SELECT 1 FROM KORVA_MAT.ITEM_ENTRADA_BEM WHERE SEQUENCIAL_ITEM_ENTRADA = :I"), chaveItemBem(item)).isEmpty()) {
        Params linhas;
        linhas.set(QStringLiteral("P_SEQUENCIAL_ITEM_ENTRADA"), item, db::ParamType::Float);
        linhas.set(QStringLiteral("P_QUANTIDADE_NEW"), v("QUANTIDADE_UND"), db::ParamType::Float);
        geraItemEntradaBem(c, linhas);
    }
    // The second test keeps repeated updates of an item from creating its assets twice. The third
    // looks at the initial code alone: if 100 is held by another item nothing is made, but if 100
    // is free and 101 is held, incluiBensItem carries on and skips 101. The serial-and-plate rows
    // made above remain in either case.
    if (vazio("CODIGO_BEM_INICIAL") ||
        !c.query(QStringLiteral("SELECT 1 FROM KORVA_FIS.BEM WHERE SEQUENCIAL_ITEM_ENTRADA = :I"), chaveItemBem(item)).isEmpty() ||
        !c.query(QStringLiteral("SELECT 1 FROM KORVA_FIS.BEM WHERE CODIGO_BEM = :C AND COALESCE(SEQUENCIAL_ITEM_ENTRADA, -1) <> :I"),
                 chaveItemBem(item).set(QStringLiteral("C"), valorItem(v("CODIGO_BEM_INICIAL")), db::ParamType::Float))
             .isEmpty())
        return 0;
    // Source columns in the order of parametrosIncluirBem. The null entry stands at P_ITEM, whose
    // value is the item key already at hand and not a selected column.
    static const char *const colunas[] = {
        "SEQUENCIAL_NOTA_ENTRADA", "QUANTIDADE_UND", nullptr, "DESCRICAO_BEM", "COMPLEMENTO_BEM", "ID_CATEGORIA_BEM", "ID_MARCA_BEM", "ID_MODELO_BEM",
        "VALOR_UNITARIO_ITEM", "VALOR_BASE_DEPRECIACAO_BEM", "VIDA_UTIL_BEM", "TAXA_DEPRECIACAO_BEM", "VALOR_DEPRECIACAO_ACUMULADA",
        "CODIGO_OBJETO_CUSTO_BEM", "ID_LOCAL_BEM", "RESPONSAVEL_BEM", "ID_BEM", "OBSERVACAO_LOCAL_BEM", "CODIGO_BEM_INICIAL", "VALOR_BASE_CIAP_BEM",
        "CREDITA_PIS", "ALIQUOTA_PIS", "CREDITA_COFINS", "ALIQUOTA_COFINS", "ID_AGREGADO", "NUMERO_PARCELA_CIAP_BEM", "VALOR_ORIGINAL_CIAP_BEM"};
    Params p;
    const QStringList &nomes = parametrosIncluirBem();
    // The loop is bounded by the list of names, so this array needs at least as many entries; a
    // shorter one would be read past its end.
    for (int i = 0; i < nomes.size(); ++i)
        p.set(nomes[i], colunas[i] ? v(colunas[i]) : QVariant(item));
    incluiBensItem(c, p);
    // The same count incluiBensItem derives from the same quantity, which makes it the number of
    // assets created without having to query them.
    return std::max(0, int(std::floor(valorItem(v("QUANTIDADE_UND")) + 1e-9)));
}

// The same work for PostgreSQL, where it runs inside the server: a change to the rules in
// geraBensItem or incluiBensItem has to be repeated here by hand. The numbering row is locked
// before the initial code is tested, so a transaction that waited for the lock then sees the codes
// the other one committed. When the item has fewer rows than units, SELECT INTO finds nothing and
// sets v_linha to null, so the link of the previous unit is not overwritten.
const char *const kGeraBensItemPostgres = R"(CREATE OR REPLACE FUNCTION korva_mat.standin__gera_bens_item(p_item NUMERIC) RETURNS NUMERIC
LANGUAGE plpgsql AS $$
DECLARE
  r RECORD;
  v_qtd INTEGER;
  v_codigo NUMERIC;
  v_id NUMERIC;
  v_linha NUMERIC;
BEGIN
  SELECT it.*, cat.controle_patrimonial AS cat_controle, upper(substr(trim(cat.operacao_controle_patrimonial), 1, 1)) AS cat_operacao,
         nota.codigo_empresa AS nota_empresa
    INTO r
    FROM korva_mat.item_entrada it
    JOIN korva_mat.nota_entrada nota ON nota.sequencial_nota_entrada = it.sequencial_nota_entrada
    LEFT JOIN korva_mat.categoria_nota_entrada cat ON cat.sequencial_categoria_entrada = nota.sequencial_categoria_entrada
   WHERE it.sequencial_item_entrada = p_item;
  IF NOT FOUND OR COALESCE(r.cat_controle, 0) <> 1 OR COALESCE(r.cat_operacao, '') NOT IN ('A', 'T') THEN
    RETURN 0;
  END IF;
  IF r.descricao_bem IS NULL AND r.id_categoria_bem IS NULL AND r.id_marca_bem IS NULL AND r.id_modelo_bem IS NULL
     AND r.codigo_bem_inicial IS NULL AND COALESCE(r.gerar_ciap_bem, 0) <> 1 THEN
    RETURN 0;
  END IF;
  v_qtd := GREATEST(0, floor(COALESCE(r.quantidade_und, 0) + 0.000000001));
  IF NOT EXISTS (SELECT 1 FROM korva_mat.item_entrada_bem WHERE sequencial_item_entrada = p_item) THEN
    FOR n IN 1..v_qtd LOOP
      INSERT INTO korva_mat.item_entrada_bem (id_item_entrada_bem, sequencial_item_entrada) VALUES (nextval('korva_mat.sq_item_entrada_bem'), p_item);
    END LOOP;
  END IF;
  IF r.codigo_bem_inicial IS NOT NULL THEN
    UPDATE korva_fis.numeracao_bem SET atualizacoes = atualizacoes WHERE id_numeracao_bem = 1;
  END IF;
  IF r.codigo_bem_inicial IS NULL
     OR EXISTS (SELECT 1 FROM korva_fis.bem WHERE sequencial_item_entrada = p_item)
     OR EXISTS (SELECT 1 FROM korva_fis.bem WHERE codigo_bem = r.codigo_bem_inicial AND COALESCE(sequencial_item_entrada, -1) <> p_item) THEN
    RETURN 0;
  END IF;
  v_codigo := r.codigo_bem_inicial;
  FOR n IN 1..v_qtd LOOP
    WHILE EXISTS (SELECT 1 FROM korva_fis.bem WHERE codigo_bem = v_codigo AND COALESCE(sequencial_item_entrada, -1) <> p_item) LOOP
      v_codigo := v_codigo + 1;
    END LOOP;
    v_id := nextval('korva_fis.sq_bem');
    INSERT INTO korva_fis.bem (id_bem, codigo_bem, codigo_empresa, sequencial_item_entrada, descricao, complemento, id_categoria, id_marca_bem,
                               id_modelo_bem, valor_aquisicao, valor_base_depreciacao, vida_util, taxa_depreciacao, valor_depreciacao_acumulada,
                               codigo_objeto_custo, id_local, responsavel, observacao_local, valor_base_ciap, credita_pis, aliquota_pis,
                               credita_cofins, aliquota_cofins, id_agregado, numero_parcela_ciap, valor_original_ciap)
    VALUES (v_id, v_codigo, r.nota_empresa, p_item, r.descricao_bem, r.complemento_bem, r.id_categoria_bem, r.id_marca_bem, r.id_modelo_bem,
            r.valor_unitario_item, r.valor_base_depreciacao_bem, r.vida_util_bem, r.taxa_depreciacao_bem, r.valor_depreciacao_acumulada,
            r.codigo_objeto_custo_bem, r.id_local_bem, r.responsavel_bem, r.observacao_local_bem, r.valor_base_ciap_bem, r.credita_pis,
            r.aliquota_pis, r.credita_cofins, r.aliquota_cofins, r.id_agregado, r.numero_parcela_ciap_bem, r.valor_original_ciap_bem);
    SELECT s.id_item_entrada_bem INTO v_linha FROM korva_mat.item_entrada_bem s WHERE s.sequencial_item_entrada = p_item
     ORDER BY s.id_item_entrada_bem OFFSET n - 1 LIMIT 1;
    IF v_linha IS NOT NULL THEN
      UPDATE korva_mat.item_entrada_bem SET id_bem = v_id WHERE id_item_entrada_bem = v_linha;
    END IF;
    v_codigo := v_codigo + 1;
  END LOOP;
  RETURN v_qtd;
END $$)";

// The item row's triggers: an insert or an update of an item that may carry asset data.
void instalaGatilhoBensItem(Connection &c)
{
    // A first filter, written so that both databases accept it, which spares the function call for
    // items with none of this data. The invoice's category and the existing rows and assets are
    // checked in the function itself. Asset data that should trigger the work has to appear both
    // here and in the function's own test.
    const QString quando = QStringLiteral("NEW.CODIGO_BEM_INICIAL IS NOT NULL OR NEW.DESCRICAO_BEM IS NOT NULL OR NEW.ID_CATEGORIA_BEM IS NOT NULL "
                                          "OR NEW.ID_MARCA_BEM IS NOT NULL OR NEW.ID_MODELO_BEM IS NOT NULL OR NEW.GERAR_CIAP_BEM = 1");
    if (c.backend() == db::Backend::SQLite) {
        // The body calls back into the C++ function, and SQLite keeps such functions per
        // connection: every connection that writes matching items needs it registered, or the
        // write fails.
        const QString corpo = QStringLiteral(" BEGIN SELECT ") + db::sqliteFunctionName(QStringLiteral("KORVA_MAT.STANDIN.GERA_BENS_ITEM")) +
                              QStringLiteral("(NEW.SEQUENCIAL_ITEM_ENTRADA); END");
        // A SQLite trigger covers a single event, hence one for inserts and one for updates with
        // the same condition and body. The table is named without a schema because it is looked up
        // in the trigger's own. Both databases refuse to create a trigger that already exists, so
        // this routine is meant for a schema that does not have them yet.
        c.execute(QStringLiteral("CREATE TRIGGER KORVA_MAT.TG_ITEM_ENTRADA_BENS_INSERE AFTER INSERT ON ITEM_ENTRADA WHEN ") + quando + corpo);
        c.execute(QStringLiteral("CREATE TRIGGER KORVA_MAT.TG_ITEM_ENTRADA_BENS_ALTERA AFTER UPDATE ON ITEM_ENTRADA WHEN ") + quando + corpo);
        return;
    }
    // The trigger function has to exist before the trigger that names it. The asset function it
    // calls is looked up when it runs, so that one must be in place by the first matching write.
    c.execute(QStringLiteral("CREATE OR REPLACE FUNCTION korva_mat.tg_item_entrada_bens() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF ") +
              quando + QStringLiteral(" THEN PERFORM korva_mat.standin__gera_bens_item(NEW.sequencial_item_entrada); END IF; RETURN NEW; END $$"));
    // Fires after the write because the function reads the item back from its table by key; before
    // the write, a new item would not be found there.
    c.execute(QStringLiteral("CREATE TRIGGER tg_item_entrada_bens AFTER INSERT OR UPDATE ON korva_mat.item_entrada "
                             "FOR EACH ROW EXECUTE FUNCTION korva_mat.tg_item_entrada_bens()"));
}

} // namespace

// Ties the database names to the code above; callers use these exact names, so renaming a C++
// function is free while renaming an entry is not.
void registerItemPatrimonioRoutines(RoutineRegistry &r)
{
    // The C++ body and the PostgreSQL text are registered together under one name. In the
    // PostgreSQL text the schema stays in front and the dot after the package part becomes a
    // double underscore.
    r.addFunction(ScalarFunction{QStringLiteral("KORVA_MAT.STANDIN.GERA_BENS_ITEM"), 1, geraBensItem, QString::fromUtf8(kGeraBensItemPostgres), false});
    // Installing the triggers is itself a routine without parameters, so they come into being when
    // it is called and not at registration.
    r.addRoutine(Routine{QStringLiteral("KORVA_MAT.STANDIN_GATILHOS.BENS_ITEM_ENTRADA"), {},
                         [](Connection &c, Params &) { instalaGatilhoBensItem(c); }, {}});
    r.addRoutine(Routine{QStringLiteral("KORVA_MAT.PKG_ITEM_ENTRADA_BEM_CIAP.GERAR_PARCELA_ITEM_ENTRADA"),
                         {QStringLiteral("P_SEQUENCIAL_ITEM_ENTRADA"), QStringLiteral("P_NUMERO_PARCELAS"), QStringLiteral("P_VALOR_CREDITO"),
                          QStringLiteral("P_VALOR_PARCELA")},
                         geraParcelasCiap, {}});
    r.addRoutine(Routine{QStringLiteral("KORVA_MAT.PKG_ITEM_ENTRADA.GERA_ITEM_ENTRADA_BEM"),
                         {QStringLiteral("P_SEQUENCIAL_ITEM_ENTRADA"), QStringLiteral("P_QUANTIDADE_NEW")}, geraItemEntradaBem, {}});
    r.addRoutine(Routine{QStringLiteral("KORVA_MAT.PKG_ITEM_ENTRADA.EXCLUIR_BEM"), {QStringLiteral("P_SEQUENCIAL_ITEM_ENTRADA")}, excluiBensItem, {}});
    r.addRoutine(Routine{QStringLiteral("KORVA_MAT.PKG_ITEM_ENTRADA.INCLUIR_BEM"), parametrosIncluirBem(), incluiBensItem, {}});
    r.addRoutine(Routine{QStringLiteral("KORVA_MAT.PKG_LOTE_VALIDADE.GERA_LOTE_VALIDADE"),
                         {QStringLiteral("P_SEQUENCIAL_ITEM_ENTRADA"), QStringLiteral("P_CODIGO_MATERIAL")}, geraLoteValidade, {}});
    // A product's quantity in its material's stock unit: itself when the product is in that unit, times the
    // material's conversion factor for the product's unit otherwise, 0 when the unit does not convert.
    r.addFunction(ScalarFunction{
        QStringLiteral("KORVA_VEN.PKG_CONTA_CORRENTE_PRODUTO.QUANTIDADE_CONVERTIDA"), 2,
        [](Connection &c, const QVector<QVariant> &a) -> QVariant {
            const Params k = Params{}.set(QStringLiteral("P"), valorItem(a.value(0)), db::ParamType::Float);
            // One query brings both units and the factor for converting the product's unit into
            // the material's. Outer joins keep the product's row when its material or a conversion
            // is missing, so the cases can be told apart below.
            const db::ResultSet rs = c.query(QStringLiteral("SELECT P.CODIGO_UNIDADE_MEDIDA, M.CODIGO_UNIDADE_MEDIDA, F.FATOR_CONVERSAO "
                                                            "FROM KORVA_VEN.PRODUTO P "
                                                            "LEFT JOIN KORVA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = P.CODIGO_MATERIAL "
                                                            "LEFT JOIN KORVA_MAT.CONVERSAO_UNIDADE F ON F.CODIGO_MATERIAL = P.CODIGO_MATERIAL "
                                                            "AND F.UNIDADE_MEDIDA_CONVERSAO = P.CODIGO_UNIDADE_MEDIDA "
                                                            "WHERE P.SEQUENCIAL_PRODUTO = :P"),
                                             k);
            const double quantidade = valorItem(a.value(1));
            // An unknown product counts as 0, as does the outer COALESCE in the PostgreSQL body.
            if (rs.isEmpty())
                return 0.0;
            // The null check is needed because two missing units would both turn into empty text
            // and compare as equal, whereas in SQL null never equals null.
            if (!rs.value(0, 0).isNull() && rs.value(0, 0).toString() == rs.value(0, 1).toString())
                return quantidade;
            // A missing factor gives 0 and not the unconverted quantity, so amounts in different
            // units are never mixed. With a factor of 12, a quantity of 3 becomes 36.
            return rs.value(0, 2).isNull() ? 0.0 : quantidade * valorItem(rs.value(0, 2));
        },
        QStringLiteral("CREATE OR REPLACE FUNCTION korva_ven.pkg_conta_corrente_produto__quantidade_convertida(p_produto NUMERIC, p_qtd NUMERIC) "
                       "RETURNS NUMERIC LANGUAGE sql STABLE AS $$ "
                       "SELECT COALESCE((SELECT CASE WHEN p.codigo_unidade_medida = m.codigo_unidade_medida THEN COALESCE(p_qtd, 0) "
                       "ELSE COALESCE(p_qtd, 0) * COALESCE(f.fator_conversao, 0) END "
                       "FROM korva_ven.produto p LEFT JOIN korva_mat.material m ON m.codigo_material = p.codigo_material "
                       "LEFT JOIN korva_mat.conversao_unidade f ON f.codigo_material = p.codigo_material "
                       "AND f.unidade_medida_conversao = p.codigo_unidade_medida "
                       "WHERE p.sequencial_produto = p_produto LIMIT 1), 0) $$"),
        false});
}

} // namespace korva::standins
