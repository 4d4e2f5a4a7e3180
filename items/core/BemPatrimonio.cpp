#include "items/core/BemPatrimonio.h"

#include "items/core/CamposItem.h"
#include "platform/core/Messages.h"
#include "platform/db/Connection.h"

#include <cmath>

namespace korva::items {

namespace {

// The item columns handed to the asset, with their parameter types.
struct ColunaBem
{
    const char *bem;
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

QVariant valorColuna(const QVariantMap &item, const char *coluna)
{
    const QVariant v = item.value(QString::fromLatin1(coluna));
    return campoVazio(v) ? QVariant() : v;
}

} // namespace

double VidaUtilPorTaxa(double taxa)
{
    return taxa != 0 ? 100.0 / taxa : 0.0;
}

double ProximoCodigoBem(db::Connection &c)
{
    return numeroCampo(c.scalar(QStringLiteral("SELECT CASE WHEN COUNT(CODIGO_BEM) = 0 THEN 1 ELSE MAX(CODIGO_BEM) + 1 END FROM KORVA_FIS.BEM")));
}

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
    if (valor("DESCRICAO_BEM").isNull() && valor("ID_CATEGORIA_BEM").isNull() && valor("CODIGO_MARCA_BEM").isNull() &&
        valor("CODIGO_MODELO_BEM").isNull() && numeroCampo(item.value(QStringLiteral("GERAR_CIAP_BEM"))) != 1)
        return;
    const double sequencialItem = numeroCampo(item.value(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA")));
    db::Params k = chaveItemEntrada(sequencialItem);
    k.set(QStringLiteral("QUANTIDADE_NEW"), numeroCampo(item.value(QStringLiteral("QUANTIDADE_UND"))), db::ParamType::Float);
    c.execute(QStringLiteral("BEGIN\n  KORVA_MAT.PKG_ITEM_ENTRADA.GERA_ITEM_ENTRADA_BEM(:SEQUENCIAL_ITEM_ENTRADA, :QUANTIDADE_NEW);\nEND;"), k);
    c.execute(QStringLiteral("BEGIN\n  KORVA_MAT.PKG_ITEM_ENTRADA.EXCLUIR_BEM(:SEQUENCIAL_ITEM_ENTRADA);\nEND;"), chaveItemEntrada(sequencialItem));

    // The initial code, moved on when another item's asset (any company) holds it.
    double codigo = numeroCampo(item.value(QStringLiteral("CODIGO_BEM_INICIAL")));
    const bool ocupado =
        codigo == 0 || !c.query(QStringLiteral("SELECT 1 FROM KORVA_FIS.BEM WHERE CODIGO_BEM = :CODIGO_BEM "
                                               "AND COALESCE(SEQUENCIAL_ITEM_ENTRADA, -1) <> :SEQUENCIAL_ITEM_ENTRADA"),
                                chaveItemEntrada(sequencialItem).set(QStringLiteral("CODIGO_BEM"), codigo, db::ParamType::Float))
                            .isEmpty();
    if (ocupado)
        codigo = ProximoCodigoBem(c);

    static const char *const ordem[] = {
        "SEQUENCIAL_NOTA_ENTRADA", "QUANTIDADE_UND", "SEQUENCIAL_ITEM_ENTRADA", "DESCRICAO_BEM", "COMPLEMENTO_BEM", "ID_CATEGORIA_BEM",
        "ID_MARCA_BEM", "ID_MODELO_BEM", "VALOR_UNITARIO_ITEM", "VALOR_BASE_DEPRECIACAO_BEM", "VIDA_UTIL_BEM", "TAXA_DEPRECIACAO_BEM",
        "VALOR_DEPRECIACAO_ACUMULADA", "CODIGO_OBJETO_CUSTO_BEM", "ID_LOCAL_BEM", "RESPONSAVEL_BEM", "ID_BEM", "OBSERVACAO_LOCAL_BEM",
        "CODIGO_BEM_INICIAL", "VALOR_BASE_CIAP_BEM", "CREDITA_PIS", "ALIQUOTA_PIS", "CREDITA_COFINS", "ALIQUOTA_COFINS", "ID_AGREGADO",
        "NUMERO_PARCELA_CIAP_BEM", "VALOR_ORIGINAL_CIAP_BEM"};
    static const QSet<QString> textos = {QStringLiteral("DESCRICAO_BEM"), QStringLiteral("COMPLEMENTO_BEM"), QStringLiteral("RESPONSAVEL_BEM"),
                                         QStringLiteral("OBSERVACAO_LOCAL_BEM"), QStringLiteral("CREDITA_PIS"), QStringLiteral("CREDITA_COFINS")};
    db::Params p;
    QStringList marcas;
    for (const char *coluna : ordem) {
        const QString nome = QString::fromLatin1(coluna);
        const QVariant v = nome == QLatin1String("CODIGO_BEM_INICIAL") ? QVariant(codigo) : valor(coluna);
        p.set(nome, v, textos.contains(nome) ? db::ParamType::String : db::ParamType::Float);
        marcas << QStringLiteral(":") + nome;
    }
    c.execute(QStringLiteral("BEGIN\n  KORVA_MAT.PKG_ITEM_ENTRADA.INCLUIR_BEM(") + marcas.join(QStringLiteral(", ")) + QStringLiteral(");\nEND;"), p);
    item.insert(QStringLiteral("CODIGO_BEM_INICIAL"), codigo);
}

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
    if (!(soma > 0 && soma > numeroCampo(quantidadeCompra)))
        return true;
    core::MessageDlg(QStringLiteral("A soma das quantidades não poderá ultrapassar a quantidade Compra do Item da Nota! "), core::mtError, core::mbOK);
    return false;
}

void AtribuiObjetoCustoBens(db::Connection &c, double sequencialItem)
{
    const db::ResultSet locais = c.query(QStringLiteral("SELECT CODIGO_OBJETO_CUSTO, QUANTIDADE FROM KORVA_FIS.LOCALIZACAO_BEM "
                                                        "WHERE SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA ORDER BY ID_LOCALIZACAO_BEM"),
                                         chaveItemEntrada(sequencialItem));
    const db::ResultSet bens = c.query(QStringLiteral("SELECT ID_BEM FROM KORVA_FIS.BEM WHERE SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA ORDER BY ID_BEM"),
                                       chaveItemEntrada(sequencialItem));
    int bem = 0;
    for (int l = 0; l < locais.rowCount() && bem < bens.rowCount(); ++l) {
        const int quantidade = int(numeroCampo(locais.value(l, 1)));
        for (int dados = 0; bem < bens.rowCount() && (quantidade == 0 || dados < quantidade); ++dados, ++bem)
            c.execute(QStringLiteral("UPDATE KORVA_FIS.BEM SET CODIGO_OBJETO_CUSTO = :C WHERE ID_BEM = :B"),
                      db::Params{}.set(QStringLiteral("C"), locais.value(l, 0), db::ParamType::Float).set(QStringLiteral("B"), numeroCampo(bens.value(bem, 0)), db::ParamType::Float));
    }
}

} // namespace korva::items
