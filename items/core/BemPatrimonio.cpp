/*
 * Creates, updates, removes and looks up the fixed assets that come from an entry invoice's item.
 * GerarBem calls the item's database package and then, under the numbering lock, either keeps the
 * item's initial code or takes the next one and writes it back into the item map;
 * atualizaDadosBemPatrimonio uses that code to find the asset and copies the item's columns to it.
 * The remaining functions supply search queries, read registers, and work out depreciation values
 * and field layout. No transaction is opened here, so the caller's has to span the lock and the
 * inserts.
 */
#include "items/core/BemPatrimonio.h"

#include "items/core/CamposItem.h"
#include "items/core/CustoUnitario.h"
#include "platform/core/Messages.h"
#include "platform/db/Connection.h"

#include <cmath>

namespace korva::items {

namespace {

// The item columns handed to the asset, with their parameter types.
struct ColunaBem
{
    const char *bem;
    // Key in the item map; it can differ from the asset's column, as VALOR_UNITARIO_ITEM does for
    // VALOR_AQUISICAO.
    const char *item;
    db::ParamType tipo;
};

const std::vector<ColunaBem> &colunasBem()
{
    using T = db::ParamType;
    static const std::vector<ColunaBem> colunas = {
        {"DESCRICAO", "DESCRICAO_BEM", T::String},
        {"COMPLEMENTO", "COMPLEMENTO_BEM", T::String},
        {"ID_CATEGORIA", "ID_CATEGORIA_BEM", T::Float},
        {"ID_MARCA_BEM", "ID_MARCA_BEM", T::Float},
        {"ID_MODELO_BEM", "ID_MODELO_BEM", T::Float},
        {"VALOR_AQUISICAO", "VALOR_UNITARIO_ITEM", T::Float},
        {"VALOR_BASE_DEPRECIACAO", "VALOR_BASE_DEPRECIACAO_BEM", T::Float},
        {"VALOR_DEPRECIACAO_ACUMULADA", "VALOR_DEPRECIACAO_ACUMULADA", T::Float},
        {"VIDA_UTIL", "VIDA_UTIL_BEM", T::Float},
        {"TAXA_DEPRECIACAO", "TAXA_DEPRECIACAO_BEM", T::Float},
        {"CODIGO_OBJETO_CUSTO", "CODIGO_OBJETO_CUSTO_BEM", T::Float},
        {"ID_LOCAL", "ID_LOCAL_BEM", T::Float},
        {"RESPONSAVEL", "RESPONSAVEL_BEM", T::String},
        {"OBSERVACAO_LOCAL", "OBSERVACAO_LOCAL_BEM", T::String},
        {"VALOR_BASE_CIAP", "VALOR_BASE_CIAP_BEM", T::Float},
        {"CREDITA_PIS", "CREDITA_PIS", T::String},
        {"ALIQUOTA_PIS", "ALIQUOTA_PIS", T::Float},
        {"CREDITA_COFINS", "CREDITA_COFINS", T::String},
        {"ALIQUOTA_COFINS", "ALIQUOTA_COFINS", T::Float},
        {"NUMERO_PARCELA_CIAP", "NUMERO_PARCELA_CIAP_BEM", T::Float},
        {"VALOR_ORIGINAL_CIAP", "VALOR_ORIGINAL_CIAP_BEM", T::Float},
    };
    return colunas;
}

// A key missing from the map and a value campoVazio counts as empty both come out as null, so
// blank fields reach the database as NULL.
QVariant valorColuna(const QVariantMap &item, const char *coluna)
{
    const QVariant v = item.value(QString::fromLatin1(coluna));
    return campoVazio(v) ? QVariant() : v;
}

} // namespace

// A rate of 20 gives 5 and one of 12.5 gives 8. Rate 0 gives 0 instead of dividing by zero.
double VidaUtilPorTaxa(double taxa)
{
    return taxa != 0 ? 100.0 / taxa : 0.0;
}

double BaseDepreciacaoItem(double baseAtual, const EntradasDepreciacaoBem &e, double custoMedio, double creditoCiap)
{
    const auto igual = [](const AntesDepois &v) { return v.antes == v.depois; };
    // One differing pair among the four is enough to make the flag false. The comparison is exact,
    // so even a rounding difference counts as a change.
    const bool inalteradas = igual(e.valorUnitario) && igual(e.quantidade) && igual(e.creditoCiap) && igual(e.custoMedio);
    return BaseDepreciacaoBem(baseAtual, inalteradas, custoMedio, creditoCiap);
}

// Takes the highest code of all companies plus one: 41 gives 42. With no code stored MAX would be
// NULL, hence the separate 1. Two sessions could read the same maximum, so TravaNumeracaoBens has
// to come first in the same transaction.
double ProximoCodigoBem(db::Connection &c)
{
    return numeroCampo(c.scalar(QStringLiteral("SELECT CASE WHEN COUNT(CODIGO_BEM) = 0 THEN 1 ELSE MAX(CODIGO_BEM) + 1 END FROM KORVA_FIS.BEM")));
}

// Assigning the column to itself changes no value; the point is the row lock, which lasts until
// the transaction ends and makes a second session wait here. The row with key 1 has to exist, as
// an update that matches nothing locks nothing.
void TravaNumeracaoBens(db::Connection &c)
{
    c.execute(QStringLiteral("UPDATE KORVA_FIS.NUMERACAO_BEM SET ATUALIZACOES = ATUALIZACOES WHERE ID_NUMERACAO_BEM = 1"));
}

// COALESCE turns a missing item into -1, so an asset not tied to an item counts as another's; a
// plain <> against NULL would not match, and the code would look free.
bool CodigoBemDeOutroItem(db::Connection &c, double codigoBem, double codigoEmpresa, double sequencialItem)
{
    db::Params p = chaveItemEntrada(sequencialItem);
    p.set(QStringLiteral("CODIGO_BEM"), codigoBem, db::ParamType::Float);
    p.set(QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa, db::ParamType::Float);
    return !c.query(QStringLiteral("SELECT 1 FROM KORVA_FIS.BEM WHERE CODIGO_BEM = :CODIGO_BEM AND CODIGO_EMPRESA = :CODIGO_EMPRESA "
                                   "AND COALESCE(SEQUENCIAL_ITEM_ENTRADA, -1) <> :SEQUENCIAL_ITEM_ENTRADA"),
                    p)
                .isEmpty();
}

// Returns true when the code can be used and shows the message otherwise. The test covers one
// company while GerarBem checks all of them, so a code accepted here may still be replaced there.
bool VerificaCodigoBemInicial(db::Connection &c, double codigoBem, double codigoEmpresa, double sequencialItem)
{
    if (!CodigoBemDeOutroItem(c, codigoBem, codigoEmpresa, sequencialItem))
        return true;
    core::MessageDlg(QStringLiteral("O Código do Bem informado já existe! Por favor verifique"), core::mtInformation, core::mbOK);
    return false;
}

double BuscaIdBem(db::Connection &c, double codigoBem, double codigoEmpresa)
{
    return numeroCampo(c.scalar(QStringLiteral("SELECT ID_BEM FROM KORVA_FIS.BEM WHERE CODIGO_BEM = :CODIGO_BEM AND CODIGO_EMPRESA = :CODIGO_EMPRESA"),
                           db::Params{}
                               .set(QStringLiteral("CODIGO_BEM"), codigoBem, db::ParamType::Float)
                               .set(QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa, db::ParamType::Float)));
}

void GerarBem(db::Connection &c, const ControlePatrimonial &controle, QVariantMap &item)
{
    if (!controle.geraBens())
        return;
    const auto valor = [&item](const char *coluna) { return valorColuna(item, coluna); };
    // With none of the four fields filled and no CIAP requested, the item gets no assets and the
    // map stays as it was. One filled field is enough to go on.
    if (valor("DESCRICAO_BEM").isNull() && valor("ID_CATEGORIA_BEM").isNull() && valor("CODIGO_MARCA_BEM").isNull() &&
        valor("CODIGO_MODELO_BEM").isNull() && numeroCampo(item.value(QStringLiteral("GERAR_CIAP_BEM"))) != 1)
        return;
    const double sequencialItem = numeroCampo(item.value(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA")));
    db::Params k = chaveItemEntrada(sequencialItem);
    k.set(QStringLiteral("QUANTIDADE_NEW"), numeroCampo(item.value(QStringLiteral("QUANTIDADE_UND"))), db::ParamType::Float);
    c.execute(QStringLiteral("BEGIN\n  KORVA_MAT.PKG_ITEM_ENTRADA.GERA_ITEM_ENTRADA_BEM(:SEQUENCIAL_ITEM_ENTRADA, :QUANTIDADE_NEW);\nEND;"), k);
    c.execute(QStringLiteral("BEGIN\n  KORVA_MAT.PKG_ITEM_ENTRADA.EXCLUIR_BEM(:SEQUENCIAL_ITEM_ENTRADA);\nEND;"), chaveItemEntrada(sequencialItem));

    // A free initial code: the database makes the assets from the stored item row. One that another
    // item's asset (any company) holds, or none at all, moves to the next code, and the assets are made here.
    // The check and the numbering run under the numbering's lock: two clerks are never given one code.
    TravaNumeracaoBens(c);
    double codigo = numeroCampo(item.value(QStringLiteral("CODIGO_BEM_INICIAL")));
    // Code 0 skips the query and goes straight to a new number. Assets of this same item don't
    // block: code 50 held by item 7 is free for item 7 and taken for item 9. Testing no company
    // matches the numbering in ProximoCodigoBem, which spans all of them.
    const bool ocupado =
        codigo == 0 || !c.query(QStringLiteral("SELECT 1 FROM KORVA_FIS.BEM WHERE CODIGO_BEM = :CODIGO_BEM "
                                               "AND COALESCE(SEQUENCIAL_ITEM_ENTRADA, -1) <> :SEQUENCIAL_ITEM_ENTRADA"),
                                chaveItemEntrada(sequencialItem).set(QStringLiteral("CODIGO_BEM"), codigo, db::ParamType::Float))
                            .isEmpty();
    if (!ocupado)
        return;
    codigo = ProximoCodigoBem(c);

    // This is the argument order of INCLUIR_BEM: the markers are joined in this sequence and
    // passed by position, so moving a name hands a value to the wrong argument. The names only tie
    // each marker to its parameter.
    static const char *const ordem[] = {
        "SEQUENCIAL_NOTA_ENTRADA", "QUANTIDADE_UND", "SEQUENCIAL_ITEM_ENTRADA", "DESCRICAO_BEM", "COMPLEMENTO_BEM", "ID_CATEGORIA_BEM",
        "ID_MARCA_BEM", "ID_MODELO_BEM", "VALOR_UNITARIO_ITEM", "VALOR_BASE_DEPRECIACAO_BEM", "VIDA_UTIL_BEM", "TAXA_DEPRECIACAO_BEM",
        "VALOR_DEPRECIACAO_ACUMULADA", "CODIGO_OBJETO_CUSTO_BEM", "ID_LOCAL_BEM", "RESPONSAVEL_BEM", "ID_BEM", "OBSERVACAO_LOCAL_BEM",
        "CODIGO_BEM_INICIAL", "VALOR_BASE_CIAP_BEM", "CREDITA_PIS", "ALIQUOTA_PIS", "CREDITA_COFINS", "ALIQUOTA_COFINS", "ID_AGREGADO",
        "NUMERO_PARCELA_CIAP_BEM", "VALOR_ORIGINAL_CIAP_BEM"};
    // Columns bound as text; a name not in this set is bound as Float, so a new text column has to
    // be entered here as well.
    static const QSet<QString> textos = {QStringLiteral("DESCRICAO_BEM"), QStringLiteral("COMPLEMENTO_BEM"), QStringLiteral("RESPONSAVEL_BEM"),
                                         QStringLiteral("OBSERVACAO_LOCAL_BEM"), QStringLiteral("CREDITA_PIS"), QStringLiteral("CREDITA_COFINS")};
    db::Params p;
    QStringList marcas;
    for (const char *coluna : ordem) {
        const QString nome = QString::fromLatin1(coluna);
        // The map still holds the taken code or none, so the new number is bound in its place.
        const QVariant v = nome == QLatin1String("CODIGO_BEM_INICIAL") ? QVariant(codigo) : valor(coluna);
        p.set(nome, v, textos.contains(nome) ? db::ParamType::String : db::ParamType::Float);
        marcas << QStringLiteral(":") + nome;
    }
    c.execute(QStringLiteral("BEGIN\n  KORVA_MAT.PKG_ITEM_ENTRADA.INCLUIR_BEM(") + marcas.join(QStringLiteral(", ")) + QStringLiteral(");\nEND;"), p);
    item.insert(QStringLiteral("CODIGO_BEM_INICIAL"), codigo);
}

// Updates just the one asset that holds the item's initial code. Every mapped column is written,
// so a field empty in the item overwrites the asset's stored value with NULL.
void atualizaDadosBemPatrimonio(db::Connection &c, const QVariantMap &item)
{
    const double idBem = BuscaIdBem(c, numeroCampo(item.value(QStringLiteral("CODIGO_BEM_INICIAL"))), numeroCampo(item.value(QStringLiteral("CODIGO_EMPRESA"))));
    if (idBem == 0)
        return;
    QStringList sets;
    db::Params p;
    for (const ColunaBem &col : colunasBem()) {
        sets << QStringLiteral("%1 = :%1").arg(QLatin1String(col.bem));
        p.set(QString::fromLatin1(col.bem), valorColuna(item, col.item), col.tipo);
    }
    p.set(QStringLiteral("ID_BEM_ALVO"), idBem, db::ParamType::Float);
    c.execute(QStringLiteral("UPDATE KORVA_FIS.BEM SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ID_BEM = :ID_BEM_ALVO"), p);
}

void ExcluiBensItem(db::Connection &c, double sequencialItem)
{
    c.execute(QStringLiteral("BEGIN\n  KORVA_MAT.PKG_ITEM_ENTRADA.EXCLUIR_BEM(:SEQUENCIAL_ITEM_ENTRADA);\nEND;"), chaveItemEntrada(sequencialItem));
}

bool VerificaSomaLocalizacao(double soma, const QVariant &quantidadeCompra)
{
    // A sum of 0 passes whatever the purchase quantity is. With a quantity of 3, a sum of 3 passes
    // and 4 is refused with the message.
    if (!(soma > 0 && soma > numeroCampo(quantidadeCompra)))
        return true;
    core::MessageDlg(QStringLiteral("A soma das quantidades não poderá ultrapassar a quantidade Compra do Item da Nota! "), core::mtError, core::mbOK);
    return false;
}

// Deals the item's assets out to its locations, both in key order. A location takes as many assets
// as its quantity, and quantity 0 takes all that remain: with 5 assets and locations of 2 and 0,
// the first two get the first cost object and the other three the second. Assets beyond the sum of
// the quantities keep what they had.
void AtribuiObjetoCustoBens(db::Connection &c, double sequencialItem)
{
    const db::ResultSet locais = c.query(QStringLiteral("SELECT CODIGO_OBJETO_CUSTO, QUANTIDADE FROM KORVA_FIS.LOCALIZACAO_BEM "
                                                        "WHERE SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA ORDER BY ID_LOCALIZACAO_BEM"),
                                         chaveItemEntrada(sequencialItem));
    const db::ResultSet bens = c.query(QStringLiteral("SELECT ID_BEM FROM KORVA_FIS.BEM WHERE SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA ORDER BY ID_BEM"),
                                       chaveItemEntrada(sequencialItem));
    // Declared outside the loop so that the next location goes on where the last one stopped.
    int bem = 0;
    for (int l = 0; l < locais.rowCount() && bem < bens.rowCount(); ++l) {
        const int quantidade = int(numeroCampo(locais.value(l, 1)));
        for (int dados = 0; bem < bens.rowCount() && (quantidade == 0 || dados < quantidade); ++dados, ++bem)
            c.execute(QStringLiteral("UPDATE KORVA_FIS.BEM SET CODIGO_OBJETO_CUSTO = :C WHERE ID_BEM = :B"),
                      db::Params{}.set(QStringLiteral("C"), locais.value(l, 0), db::ParamType::Float).set(QStringLiteral("B"), numeroCampo(bens.value(bem, 0)), db::ParamType::Float));
    }
}

// Written-off assets are left out by the DATA_BAIXA test; LeBemPorCodigo has no such test and
// still reads one when given its code.
PesquisaBem PesquisaBensNaoBaixados()
{
    return {QStringLiteral("SELECT DESCRICAO \"Descrição\", CODIGO_BEM \"Código\" FROM KORVA_FIS.BEM WHERE DATA_BAIXA IS NULL ORDER BY DESCRICAO"),
            {}, 2, 1};
}

PesquisaBem PesquisaCategoriasBem()
{
    return {QStringLiteral("SELECT ID_CATEGORIA \"Categoria\", DESCRICAO \"Descrição\" FROM KORVA_FIS.CATEGORIA ORDER BY DESCRICAO"), {}, 1, 2};
}

PesquisaBem PesquisaMarcasBem()
{
    return {QStringLiteral("SELECT CODIGO_MARCA_BEM \"Código\", DESCRICAO \"Marca\" FROM KORVA_FIS.MARCA_BEM ORDER BY DESCRICAO"), {}, 1, 2};
}

// An empty brand is bound as NULL, and a comparison with NULL matches no row, so the list stays
// empty until a brand is given.
PesquisaBem PesquisaModelosBem(const QVariant &idMarca)
{
    return {QStringLiteral("SELECT CODIGO_MODELO_BEM \"Código\", DESCRICAO \"Modelo\" FROM KORVA_FIS.MODELO_BEM WHERE ID_MARCA_BEM = :MARCA "
                           "ORDER BY DESCRICAO"),
            db::Params{}.set(QStringLiteral("MARCA"), campoVazio(idMarca) ? QVariant() : idMarca, db::ParamType::Float), 1, 2};
}

PesquisaBem PesquisaObjetosCustoBem()
{
    return {QStringLiteral("SELECT DESCRICAO \"Objeto Custo\", CODIGO_OBJETO_CUSTO \"Código\" FROM KORVA_GER.OBJETO_CUSTO WHERE ATIVO = 1 "
                           "ORDER BY DESCRICAO"),
            {}, 2, 1};
}

// Locations without a cost object are offered in both modes. The first mode adds those of the
// given cost object, so an empty one leaves just the unassigned; the second adds those of the cost
// objects in the item's LOCALIZACAO_BEM rows.
PesquisaBem PesquisaLocaisBem(bool porObjetoCusto, const QVariant &codigoObjetoCusto, double sequencialItem)
{
    if (porObjetoCusto)
        return {QStringLiteral("SELECT DESCRICAO \"Local\", ID_LOCAL \"Código\" FROM KORVA_FIS.LOCAL "
                               "WHERE CODIGO_OBJETO_CUSTO = :OBJETO OR CODIGO_OBJETO_CUSTO IS NULL ORDER BY DESCRICAO"),
                db::Params{}.set(QStringLiteral("OBJETO"), campoVazio(codigoObjetoCusto) ? QVariant() : codigoObjetoCusto, db::ParamType::Float), 2, 1};
    return {QStringLiteral("SELECT DESCRICAO \"Local\", ID_LOCAL \"Código\" FROM KORVA_FIS.LOCAL "
                           "WHERE CODIGO_OBJETO_CUSTO IS NULL OR CODIGO_OBJETO_CUSTO IN (SELECT CODIGO_OBJETO_CUSTO FROM KORVA_FIS.LOCALIZACAO_BEM "
                           "WHERE SEQUENCIAL_ITEM_ENTRADA = :ITEM) ORDER BY DESCRICAO"),
            db::Params{}.set(QStringLiteral("ITEM"), sequencialItem, db::ParamType::Float), 2, 1};
}

PesquisaBem PesquisaResponsaveisBem()
{
    return {QStringLiteral("SELECT CODIGO_FUNCIONARIO \"Código\", NOME \"Nome\" FROM KORVA_RH.FUNCIONARIO ORDER BY NOME"), {}, 2, 2};
}

// An empty key, or one without a row, returns the default value. In a row found, NULL in either
// numeric column reads as 0, which DepreciacaoDaCategoria takes as no depreciation or no fixed
// rate.
CategoriaBem LeCategoriaBem(db::Connection &c, const QVariant &idCategoria)
{
    CategoriaBem r;
    if (campoVazio(idCategoria))
        return r;
    const db::ResultSet rs = c.query(QStringLiteral("SELECT DESCRICAO, COALESCE(CALCULAR_DEPRECIACAO, 0), COALESCE(TAXA_DEPRECIACAO, 0) "
                                                    "FROM KORVA_FIS.CATEGORIA WHERE ID_CATEGORIA = :C"),
                                     db::Params{}.set(QStringLiteral("C"), idCategoria, db::ParamType::Float));
    if (rs.isEmpty())
        return r;
    return {true, rs.value(0, 0).toString(), rs.value(0, 1).toInt(), numeroCampo(rs.value(0, 2))};
}

// A depreciating category with rate 25 sets both mostra and bloqueia and fills in rate 25 and life
// 4. With rate 0 only mostra is set, and a category that doesn't depreciate gives the defaults.
DepreciacaoCategoria DepreciacaoDaCategoria(const CategoriaBem &categoria)
{
    DepreciacaoCategoria d;
    if (categoria.calcularDepreciacao != 1)
        return d;
    d.mostra = true;
    if (categoria.taxa != 0) {
        d.bloqueia = true;
        d.taxa = categoria.taxa;
        d.vidaUtil = VidaUtilPorTaxa(categoria.taxa);
    }
    return d;
}

// Goes from the brand's code to the key that the asset stores in ID_MARCA_BEM. The code is trimmed
// and bound as text, so surrounding blanks don't matter.
std::optional<CadastroBem> MarcaBemPorCodigo(db::Connection &c, const QVariant &codigoMarca)
{
    if (campoVazio(codigoMarca))
        return std::nullopt;
    const db::ResultSet rs = c.query(QStringLiteral("SELECT ID_MARCA_BEM, DESCRICAO FROM KORVA_FIS.MARCA_BEM WHERE CODIGO_MARCA_BEM = :C"),
                                     db::Params{}.set(QStringLiteral("C"), codigoMarca.toString().trimmed(), db::ParamType::String));
    if (rs.isEmpty())
        return std::nullopt;
    return CadastroBem{rs.value(0, 0), rs.value(0, 1).toString()};
}

// The model code is looked up inside one brand, so without a brand the answer is nullopt and no
// query runs.
std::optional<CadastroBem> ModeloBemPorCodigo(db::Connection &c, const QVariant &codigoModelo, const QVariant &idMarca)
{
    if (campoVazio(codigoModelo) || campoVazio(idMarca))
        return std::nullopt;
    const db::ResultSet rs = c.query(QStringLiteral("SELECT ID_MODELO_BEM, DESCRICAO FROM KORVA_FIS.MODELO_BEM WHERE CODIGO_MODELO_BEM = :C "
                                                    "AND ID_MARCA_BEM = :M"),
                                     db::Params{}
                                         .set(QStringLiteral("C"), codigoModelo.toString().trimmed(), db::ParamType::String)
                                         .set(QStringLiteral("M"), idMarca, db::ParamType::Float));
    if (rs.isEmpty())
        return std::nullopt;
    return CadastroBem{rs.value(0, 0), rs.value(0, 1).toString()};
}

std::optional<BemExistente> LeBemPorCodigo(db::Connection &c, const QVariant &codigoBem)
{
    if (campoVazio(codigoBem))
        return std::nullopt;
    // The left joins keep an asset that has no category, brand, model, cost object or location;
    // inner joins would lose it. When several assets share the code, the ordering makes the one
    // with the lowest ID_BEM the row that is read.
    const db::ResultSet rs = c.query(
        QStringLiteral("SELECT B.DESCRICAO, B.ID_BEM, B.COMPLEMENTO, B.ID_CATEGORIA, B.ID_MARCA_BEM, B.ID_MODELO_BEM, B.NUMERO_SERIE, "
                       "B.VALOR_BASE_DEPRECIACAO, B.VIDA_UTIL, B.TAXA_DEPRECIACAO, B.VALOR_DEPRECIACAO_ACUMULADA, B.CODIGO_OBJETO_CUSTO, B.ID_LOCAL, "
                       "B.RESPONSAVEL, MA.CODIGO_MARCA_BEM, MO.CODIGO_MODELO_BEM, CA.DESCRICAO, MA.DESCRICAO, MO.DESCRICAO, O.DESCRICAO, L.DESCRICAO "
                       "FROM KORVA_FIS.BEM B LEFT JOIN KORVA_FIS.CATEGORIA CA ON CA.ID_CATEGORIA = B.ID_CATEGORIA "
                       "LEFT JOIN KORVA_FIS.MARCA_BEM MA ON MA.ID_MARCA_BEM = B.ID_MARCA_BEM "
                       "LEFT JOIN KORVA_FIS.MODELO_BEM MO ON MO.ID_MODELO_BEM = B.ID_MODELO_BEM "
                       "LEFT JOIN KORVA_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = B.CODIGO_OBJETO_CUSTO "
                       "LEFT JOIN KORVA_FIS.LOCAL L ON L.ID_LOCAL = B.ID_LOCAL WHERE B.CODIGO_BEM = :C ORDER BY B.ID_BEM"),
        db::Params{}.set(QStringLiteral("C"), numeroCampo(codigoBem), db::ParamType::Float));
    if (rs.isEmpty())
        return std::nullopt;
    // These 16 names match select columns 0 to 15 by position, and the descriptions follow in 16
    // to 20. The query, this list and the indexes below have to change together.
    static const char *const colunas[] = {"DESCRICAO_BEM", "ID_BEM", "COMPLEMENTO_BEM", "ID_CATEGORIA_BEM", "ID_MARCA_BEM", "ID_MODELO_BEM",
                                          "NUMERO_SERIE_BEM", "VALOR_BASE_DEPRECIACAO_BEM", "VIDA_UTIL_BEM", "TAXA_DEPRECIACAO_BEM",
                                          "VALOR_DEPRECIACAO_ACUMULADA", "CODIGO_OBJETO_CUSTO_BEM", "ID_LOCAL_BEM", "RESPONSAVEL_BEM",
                                          "CODIGO_MARCA_BEM", "CODIGO_MODELO_BEM"};
    BemExistente b;
    for (int i = 0; i < int(std::size(colunas)); ++i)
        b.colunas.insert(QString::fromLatin1(colunas[i]), rs.value(0, i));
    b.descCategoria = rs.value(0, 16).toString();
    b.descMarca = rs.value(0, 17).toString();
    b.descModelo = rs.value(0, 18).toString();
    b.descObjetoCusto = rs.value(0, 19).toString();
    b.descLocal = rs.value(0, 20).toString();
    return b;
}

std::optional<QString> DescricaoLocalBem(db::Connection &c, const QVariant &idLocal)
{
    if (campoVazio(idLocal))
        return std::nullopt;
    const db::ResultSet rs = c.query(QStringLiteral("SELECT DESCRICAO FROM KORVA_FIS.LOCAL WHERE ID_LOCAL = :L"),
                                     db::Params{}.set(QStringLiteral("L"), numeroCampo(idLocal), db::ParamType::Float));
    if (rs.isEmpty())
        return std::nullopt;
    // A location found without a description gives an empty string, which callers can tell from
    // the nullopt of an unknown location.
    return rs.value(0, 0).toString();
}

// Starts from LayoutBem's defaults and changes what the operation calls for. Without asset control
// equal to 1 the tab is off and nothing else is decided; operations other than A, T and R keep the
// remaining defaults.
LayoutBem LayoutPorOperacao(const ControlePatrimonial &controle, bool codigoInicialNulo, bool codigoBemNulo, double quantidadeCompra,
                            int calcularDepreciacao)
{
    LayoutBem l;
    l.aba = controle.controle == 1;
    if (!l.aba)
        return l;
    const QString &op = controle.operacao;
    if (op == QLatin1String("A") || op == QLatin1String("T")) {
        // The initial code is open only while the item has none, so a code already given can't be
        // typed over.
        l.codigoInicialHabilitado = codigoInicialNulo;
        l.codigoBem = l.codigoBemHabilitado = false;
        l.depreciacao = calcularDepreciacao == 1;
        l.acumulada = op == QLatin1String("T");
        // A with a quantity of 1 gives agregado on and acumulada off, T gives the reverse, and A
        // with a quantity of 2 turns both off.
        l.agregado = op == QLatin1String("A") && quantidadeCompra == 1;
        l.geralObjetoCusto = false;
    } else if (op == QLatin1String("R")) {
        l.codigoInicial = l.codigoInicialHabilitado = false;
        // With R the initial code is hidden and the asset's own code is used, open only while it
        // is empty.
        l.codigoBemHabilitado = codigoBemNulo;
        l.descricaoSomenteLeitura = true;
        l.cadastros = l.depreciacao = l.agregado = l.objetoCusto = l.seriePlacaCiap = false;
    }
    return l;
}

} // namespace korva::items
