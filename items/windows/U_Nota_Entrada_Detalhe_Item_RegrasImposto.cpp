/*
 * Shows, read-only, the ICMS, IPI and PIS/COFINS entry rules whose keys the caller hands over,
 * side by side in three vertical grids. Each tax has a query text, a list of caption and field
 * pairs, and a set of display formats, and the constructor ties these to one query, one grid and
 * one group box. ChamaTela stores the keys and runs the window modally; showing it reaches
 * FormShow, which reopens each query with its key and passes it to its grid. The captions find
 * their data by field name alone, so a column or alias renamed in a query must be renamed in the
 * row list and in the format list too.
 */
#include "items/windows/U_Nota_Entrada_Detalhe_Item_RegrasImposto.h"

#include "items/windows/VerticalGrid.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace korva::items {

// Starts null, and constructing the window does not set it; whoever creates the window has to
// assign it before others use it.
TF_Nota_Entrada_Detalhe_Item_RegrasImposto *F_Nota_Entrada_Detalhe_Item_RegrasImposto = nullptr;

namespace {

using Row = VerticalGrid::Row;

// One ICMS rule by its key. The aliases ending in EXIBIDO and EXIBIDA keep the defaulted values
// apart from the raw columns of the same name that r.* already brings.
QString icmsSql()
{
    // The defaults decide what an empty column shows. A null nature or classification becomes 0,
    // matches no branch and stays null; a null calculation form falls to the else and reads "Base
    // Única (Por Fora)"; a null reduction reason becomes 9 and reads "Outros", while every other
    // value reads as passenger transport. The category is an inner join, so a rule without its
    // category row returns nothing; the NCM is a left join, so a rule without one still appears.
    return QStringLiteral(
        "select r.*, c.descricao DESCRICAO_CATEGORIA_ENTRADA, cf.codigo_ncm,\n"
        "       case coalesce(r.natureza_estabelecimento, 0) when 1 then 'Distribuidor' when 2 then 'Fabricante'\n"
        "            when 3 then 'Operador Logístico' when 4 then 'Importador' end DESCRICAO_NATUREZA,\n"
        "       case coalesce(r.enquadramento_estabelecimento, 0) when 1 then 'Consumidor' when 2 then 'Simples Nacional'\n"
        "            end DESCRICAO_ENQUADRAMENTO,\n"
        "       case when r.difal_forma_calculo = 'D' then 'Base Dupla (Por Dentro)' else 'Base Única (Por Fora)' end\n"
        "            DESCRICAO_DIFAL_FORMA_CALCULO,\n"
        "       case when exists (select 1 from korva_fis.situacao_tributaria s\n"
        "                          where s.codigo_situacao_tributaria = r.codigo_situacao_tributaria\n"
        "                            and s.tributacao_monofasica = 1) then 'Sim' else 'Não' end TRIBUTACAO_MONOFASICA,\n"
        "       coalesce(r.motivo_reducao_ad_rem, 9) MOTIVO_REDUCAO_AD_REM_EXIBIDO,\n"
        "       case when coalesce(r.motivo_reducao_ad_rem, 9) = 9 then 'Outros' else 'Transporte coletivo de passageiros' end\n"
        "            DESC_MOTIVO_REDUCAO_AD_REM,\n"
        "       coalesce(r.aliquota_destino, 0) ALIQUOTA_DESTINO_EXIBIDA,\n"
        "       coalesce(r.aliquota_ad_rem_icms_ret_ant, 0) ALIQUOTA_AD_REM_RET_ANT_EXIBIDA\n"
        "  from korva_fis.parametro_imp_ent_icms r\n"
        "  join korva_mat.categoria_nota_entrada c on c.sequencial_categoria_entrada = r.sequencial_categoria_entrada\n"
        "  left join korva_fis.classificacao_fiscal cf on cf.id_classificacao_fiscal = r.id_classificacao_fiscal\n"
        " where r.id_parametro_imp_ent_icms = :id_parametro_imp_ent_icms");
}

// One IPI rule by its key. Supplier and NCM are left joins because a rule may have neither, and it
// must still be shown with those rows blank; the category has to exist.
QString ipiSql()
{
    return QStringLiteral("select r.*, c.descricao DESCRICAO_CATEGORIA_ENTRADA, f.codigo_fornecedor, f.razao_social, f.cgc, cf.codigo_ncm\n"
                          "  from korva_fis.parametro_imp_ent_ipi r\n"
                          "  join korva_mat.categoria_nota_entrada c on c.sequencial_categoria_entrada = r.sequencial_categoria_entrada\n"
                          "  left join korva_mat.fornecedor f on f.id_entidade = r.id_entidade\n"
                          "  left join korva_fis.classificacao_fiscal cf on cf.id_classificacao_fiscal = r.id_classificacao_fiscal\n"
                          " where r.id_parametro_imp_ent_ipi = :id_parametro_imp_ent_ipi");
}

// One PIS/COFINS rule by its key, joined like the IPI one. The classification codes have their own
// meaning here: 1 is "Pessoa Jurídica", whereas in the ICMS query 1 is "Consumidor", so the two
// case expressions cannot be shared. A code outside 1 to 3 gives null.
QString pisCofinsSql()
{
    return QStringLiteral("select r.*, c.descricao DESCRICAO_CATEGORIA_ENTRADA, f.codigo_fornecedor, f.razao_social, f.cgc, cf.codigo_ncm,\n"
                          "       case r.enquadramento_estabelecimento when 1 then 'Pessoa Jurídica' when 2 then 'Pessoa Física'\n"
                          "            when 3 then 'Consumidor Final' end DESCRICAO_ENQUADRAMENTO\n"
                          "  from korva_fis.parametro_imp_ent_piscofins r\n"
                          "  join korva_mat.categoria_nota_entrada c on c.sequencial_categoria_entrada = r.sequencial_categoria_entrada\n"
                          "  left join korva_mat.fornecedor f on f.id_entidade = r.id_entidade\n"
                          "  left join korva_fis.classificacao_fiscal cf on cf.id_classificacao_fiscal = r.id_classificacao_fiscal\n"
                          " where r.id_parametro_imp_ent_piscofins = :id_parametro_imp_ent_piscofins");
}

// The audit rows that close the IPI and PIS/COFINS lists. The ICMS list spells out the same four
// itself, since there they stand in the middle with more rows after them.
std::vector<Row> auditoria()
{
    return {{QStringLiteral("Usuário Criação"), QStringLiteral("USUARIO_CRIACAO")},
            {QStringLiteral("Data Criação"), QStringLiteral("DATA_CRIACAO")},
            {QStringLiteral("Usuário Alteração"), QStringLiteral("USUARIO_ALTERACAO")},
            {QStringLiteral("Data Alteração"), QStringLiteral("DATA_ALTERACAO")}};
}

// Captions and fields for the ICMS grid. Where the query supplies a description or a defaulted
// value, the row names that alias and not the raw column, so a null destination rate arrives as 0
// and the nature as words instead of a code. The last row also carries a third string, its caption
// written out in full.
std::vector<Row> icmsRows()
{
    return {{QStringLiteral("Código Regra"), QStringLiteral("ID_PARAMETRO_IMP_ENT_ICMS")},
            {QStringLiteral("Código Categoria"), QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")},
            {QStringLiteral("Categoria"), QStringLiteral("DESCRICAO_CATEGORIA_ENTRADA")},
            {QStringLiteral("UF Origem"), QStringLiteral("UF_ORIGEM")},
            {QStringLiteral("UF Destino"), QStringLiteral("UF_DESTINO")},
            {QStringLiteral("Natureza"), QStringLiteral("DESCRICAO_NATUREZA")},
            {QStringLiteral("Enquadramento"), QStringLiteral("DESCRICAO_ENQUADRAMENTO")},
            {QStringLiteral("NCM"), QStringLiteral("CODIGO_NCM")},
            {QStringLiteral("Data Inicial"), QStringLiteral("DATA_INICIAL")},
            {QStringLiteral("Data Final"), QStringLiteral("DATA_FINAL")},
            {QStringLiteral("CFOP"), QStringLiteral("CODIGO_NATUREZA_OPERACAO")},
            {QStringLiteral("CST"), QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA")},
            {QStringLiteral("Alíquota"), QStringLiteral("ALIQUOTA")},
            {QStringLiteral("Redução"), QStringLiteral("ALIQUOTA_REDUCAO")},
            {QStringLiteral("ST Interna"), QStringLiteral("PERC_ST_INTERNO")},
            {QStringLiteral("ST MVA"), QStringLiteral("PERC_ST_MVA")},
            {QStringLiteral("ST Redução"), QStringLiteral("PERC_ST_REDUCAO")},
            {QStringLiteral("Alíquota Diferimento"), QStringLiteral("ALIQUOTA_DIFERIMENTO")},
            {QStringLiteral("Usuário Criação"), QStringLiteral("USUARIO_CRIACAO")},
            {QStringLiteral("Data Criação"), QStringLiteral("DATA_CRIACAO")},
            {QStringLiteral("Usuário Alteração"), QStringLiteral("USUARIO_ALTERACAO")},
            {QStringLiteral("Data Alteração"), QStringLiteral("DATA_ALTERACAO")},
            {QStringLiteral("Alíquota Origem"), QStringLiteral("ALIQUOTA_ORIGEM")},
            {QStringLiteral("Alíq. ICMS Interno"), QStringLiteral("ALIQUOTA_ICMS_INTERNO")},
            {QStringLiteral("Alíquota Diferencial"), QStringLiteral("ALIQUOTA_DIFERENCIAL")},
            {QStringLiteral("Forma Cálculo"), QStringLiteral("DESCRICAO_DIFAL_FORMA_CALCULO")},
            {QStringLiteral("Monofásico"), QStringLiteral("TRIBUTACAO_MONOFASICA")},
            {QStringLiteral("Motivo Redução ad rem"), QStringLiteral("DESC_MOTIVO_REDUCAO_AD_REM")},
            {QStringLiteral("Percentual Destino"), QStringLiteral("ALIQUOTA_DESTINO_EXIBIDA")},
            {QStringLiteral("Alíq.ad rem ICMS Retido Ant."), QStringLiteral("ALIQUOTA_AD_REM_RET_ANT_EXIBIDA"),
             QStringLiteral("Alíquota ad rem ICMS Retido Anteriormente")}};
}

std::vector<Row> ipiRows()
{
    std::vector<Row> rows{{QStringLiteral("Código Regra"), QStringLiteral("ID_PARAMETRO_IMP_ENT_IPI")},
                          {QStringLiteral("Código Categoria"), QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")},
                          {QStringLiteral("Categoria"), QStringLiteral("DESCRICAO_CATEGORIA_ENTRADA")},
                          {QStringLiteral("Fornecedor"), QStringLiteral("CODIGO_FORNECEDOR")},
                          {QStringLiteral("CNPJ"), QStringLiteral("CGC")},
                          {QStringLiteral("Razão Social"), QStringLiteral("RAZAO_SOCIAL")},
                          {QStringLiteral("NCM"), QStringLiteral("CODIGO_NCM")},
                          {QStringLiteral("Data Inicial"), QStringLiteral("DATA_INICIAL")},
                          {QStringLiteral("Data Final"), QStringLiteral("DATA_FINAL")},
                          {QStringLiteral("CST"), QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA")},
                          {QStringLiteral("Alíquota"), QStringLiteral("ALIQUOTA")}};
    // The loop keeps the temporary vector alive until it ends, so its rows can be moved out
    // instead of copied.
    for (Row &r : auditoria())
        rows.push_back(std::move(r));
    return rows;
}

// Unlike the IPI list, this one has separate PIS and COFINS rates, plus the credit base, credit
// type and presumed credit.
std::vector<Row> pisCofinsRows()
{
    std::vector<Row> rows{{QStringLiteral("Código Regra"), QStringLiteral("ID_PARAMETRO_IMP_ENT_PISCOFINS")},
                          {QStringLiteral("Código Categoria"), QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")},
                          {QStringLiteral("Categoria"), QStringLiteral("DESCRICAO_CATEGORIA_ENTRADA")},
                          {QStringLiteral("Fornecedor"), QStringLiteral("CODIGO_FORNECEDOR")},
                          {QStringLiteral("CNPJ"), QStringLiteral("CGC")},
                          {QStringLiteral("Razão Social"), QStringLiteral("RAZAO_SOCIAL")},
                          {QStringLiteral("Enquadramento"), QStringLiteral("DESCRICAO_ENQUADRAMENTO")},
                          {QStringLiteral("NCM"), QStringLiteral("CODIGO_NCM")},
                          {QStringLiteral("Data Inicial"), QStringLiteral("DATA_INICIAL")},
                          {QStringLiteral("Data Final"), QStringLiteral("DATA_FINAL")},
                          {QStringLiteral("Base de Crédito"), QStringLiteral("CODIGO_BASE_CREDITO")},
                          {QStringLiteral("Tipo de Crédito"), QStringLiteral("CODIGO_TIPO_CREDITO")},
                          {QStringLiteral("CST"), QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA")},
                          {QStringLiteral("Alíquota PIS"), QStringLiteral("ALIQUOTA_PIS")},
                          {QStringLiteral("Alíquota COFINS"), QStringLiteral("ALIQUOTA_COFINS")},
                          {QStringLiteral("Crédito Presumido"), QStringLiteral("CREDITO_PRESUMIDO")}};
    for (Row &r : auditoria())
        rows.push_back(std::move(r));
    return rows;
}

// The display formats of one query's fields: dates with the hour, the listed rates with two decimals, the
// others listed with four.
void formata(korva::dataset::Query &q, std::initializer_list<const char *> duasCasas, std::initializer_list<const char *> quatroCasas)
{
    // A field the query lacks is skipped, which lets one list of dates serve all three queries. It
    // also means a misspelt name raises no error here: the field merely keeps its default format.
    for (const char *d : {"DATA_INICIAL", "DATA_FINAL", "DATA_CRIACAO", "DATA_ALTERACAO"})
        if (korva::dataset::Field *f = q.FindField(QString::fromLatin1(d)))
            f->SetDisplayFormat(QStringLiteral("dd/mm/yyyy hh:mm"));
    for (const char *n : duasCasas)
        if (korva::dataset::Field *f = q.FindField(QString::fromLatin1(n)))
            f->SetDisplayFormat(QStringLiteral("#,0.00"));
    // The extra decimals matter for small rates: 0.0045 keeps its digits here, while the
    // two-decimal format would round it to zero.
    for (const char *n : quatroCasas)
        if (korva::dataset::Field *f = q.FindField(QString::fromLatin1(n)))
            f->SetDisplayFormat(QStringLiteral("#,0.0000"));
}

// Puts a grid in a titled box. The grid arrives without a parent; adding it to the layout
// installed on the box makes the box its parent, and so its owner. The name and title are read as
// Latin-1, byte by byte, so they should stay plain ASCII.
QGroupBox *caixa(QWidget *parent, const char *name, const char *title, VerticalGrid *grade)
{
    auto *box = new QGroupBox(QString::fromLatin1(title), parent);
    box->setObjectName(QString::fromLatin1(name));
    auto *layout = new QVBoxLayout(box);
    layout->addWidget(grade);
    return box;
}

} // namespace

TF_Nota_Entrada_Detalhe_Item_RegrasImposto::TF_Nota_Entrada_Detalhe_Item_RegrasImposto(QWidget *parent) : TF_Single_Form5(parent)
{
    setObjectName(QStringLiteral("F_Nota_Entrada_Detalhe_Item_RegrasImposto"));
    setWindowTitle(QStringLiteral("Regras de Impostos de Entrada"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    // The group boxes do not exist yet, and resizeEvent uses them without a null check. This works
    // because Qt holds back the resize event of a hidden widget until it is shown, so the window
    // must not be shown before the constructor has finished.
    resize(1100, 720);
    B_Sair->setToolTip(QStringLiteral("Fechar a janela"));

    // Each entry holds a reference to the member pointer, not a copy of it, so the loop below
    // fills Q_ICMS, Q_IPI and Q_PISCOFINS themselves. The const on the array does not prevent
    // this, as it does not reach through a reference.
    const struct
    {
        korva::dataset::Query *&query;
        const char *name;
        QString sql;
    } queries[] = {{Q_ICMS, "Q_ICMS", icmsSql()}, {Q_IPI, "Q_IPI", ipiSql()}, {Q_PISCOFINS, "Q_PISCOFINS", pisCofinsSql()}};
    for (const auto &q : queries) {
        q.query = new korva::dataset::Query(this);
        q.query->setObjectName(QString::fromLatin1(q.name));
        q.query->SetDatabaseName(QStringLiteral("Data_Base"));
        q.query->SQL().SetText(q.sql);
    }
    // The formats are tied to the opening, so they are applied again on each reopening and before
    // reabre passes the query to the grid. The cast is unchecked and holds because the handler is
    // set on a Query.
    Q_ICMS->AfterOpen = [](korva::dataset::DataSet &d) {
        formata(static_cast<korva::dataset::Query &>(d),
                {"ALIQUOTA_REDUCAO", "PERC_ST_INTERNO", "PERC_ST_MVA", "PERC_ST_REDUCAO", "ALIQUOTA_DIFERENCIAL", "ALIQUOTA_ORIGEM",
                 "ALIQUOTA_ICMS_INTERNO"},
                {"ALIQUOTA", "ALIQUOTA_DIFERIMENTO", "ALIQUOTA_DESTINO_EXIBIDA", "ALIQUOTA_AD_REM_RET_ANT_EXIBIDA"});
    };
    // ALIQUOTA has two decimals here but four in the ICMS grid, which is why each query passes its
    // own lists.
    Q_IPI->AfterOpen = [](korva::dataset::DataSet &d) { formata(static_cast<korva::dataset::Query &>(d), {"ALIQUOTA"}, {}); };
    Q_PISCOFINS->AfterOpen = [](korva::dataset::DataSet &d) {
        formata(static_cast<korva::dataset::Query &>(d), {"ALIQUOTA_PIS", "ALIQUOTA_COFINS", "CREDITO_PRESUMIDO"}, {});
    };

    // The grids are created without a parent and belong to nobody until caixa places them in their
    // boxes below.
    Grid_ICMS = new VerticalGrid(icmsRows());
    Grid_ICMS->setObjectName(QStringLiteral("Grid_ICMS"));
    Grid_IPI = new VerticalGrid(ipiRows());
    Grid_IPI->setObjectName(QStringLiteral("Grid_IPI"));
    Grid_PISCOFINS = new VerticalGrid(pisCofinsRows());
    Grid_PISCOFINS->setObjectName(QStringLiteral("Grid_PISCOFINS"));
    GroupBox_ICMS = caixa(Client, "GroupBox_ICMS", " ICMS ", Grid_ICMS);
    GroupBox_IPI = caixa(Client, "GroupBox_IPI", " IPI ", Grid_IPI);
    GroupBox_PISCOFINS = caixa(Client, "GroupBox_PISCOFINS", " PIS/COFINS ", Grid_PISCOFINS);
    auto *layout = new QHBoxLayout(Client);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(GroupBox_ICMS);
    layout->addWidget(GroupBox_IPI);
    // Only this box has a stretch factor: the other two get fixed widths in resizeEvent, and this
    // one takes the width left over.
    layout->addWidget(GroupBox_PISCOFINS, 1);
}

// Loads one rule into its grid. The parameter name must match the one after the colon in the
// query's text. A key of 0 gets no special treatment: it is bound and searched for like any other.
void TF_Nota_Entrada_Detalhe_Item_RegrasImposto::reabre(korva::dataset::Query &query, const char *parametro, double valor, VerticalGrid &grade)
{
    // Closed first so that the new key takes effect: the window can be shown again with other
    // rules, and the query would otherwise still hold the previous one.
    query.Close();
    korva::dataset::Param &p = query.ParamByName(QString::fromLatin1(parametro));
    p.SetDataType(korva::dataset::ftFloat);
    p.SetValue(valor);
    query.Open();
    grade.Mostra(query);
}

// Runs after ChamaTela has stored the keys and reads them from the members, so each showing loads
// the rules of the latest call.
void TF_Nota_Entrada_Detalhe_Item_RegrasImposto::FormShow()
{
    TF_Single_Form5::FormShow();
    reabre(*Q_ICMS, "id_parametro_imp_ent_icms", vID_ParametroICMS, *Grid_ICMS);
    reabre(*Q_IPI, "id_parametro_imp_ent_ipi", vID_ParametroIPI, *Grid_IPI);
    reabre(*Q_PISCOFINS, "id_parametro_imp_ent_piscofins", vID_ParametroPISCOFINS, *Grid_PISCOFINS);
}

void TF_Nota_Entrada_Detalhe_Item_RegrasImposto::resizeEvent(QResizeEvent *event)
{
    TF_Single_Form5::resizeEvent(event);
    // Worked out from the width of the whole window. At 1100 it gives (1100 - 100) / 3 - 30 = 303,
    // so IPI gets 303, ICMS 353 and PIS/COFINS at least 303. Together that is 959, and the total
    // stays at least 140 below the window's width, which leaves room for margins and spacing.
    const int largura = (event->size().width() - 100) / 3 - 30;
    // At a width of 192 or less the result is zero or negative, and the boxes keep the widths they
    // had.
    if (largura > 0) {
        GroupBox_IPI->setFixedWidth(largura);
        GroupBox_ICMS->setFixedWidth(largura + 50);
        GroupBox_PISCOFINS->setMinimumWidth(largura);
    }
}

// The three keys share one type, so arguments passed in the wrong order still compile and would
// look up the wrong rules: ICMS, IPI, then PIS/COFINS.
void TF_Nota_Entrada_Detalhe_Item_RegrasImposto::ChamaTela(double ID_ParametroICMS, double ID_ParametroIPI, double ID_ParametroPISCOFINS)
{
    // The keys must be stored before exec(), which shows the window, and with it runs FormShow,
    // and returns only once the user has dismissed it.
    vID_ParametroICMS = ID_ParametroICMS;
    vID_ParametroIPI = ID_ParametroIPI;
    vID_ParametroPISCOFINS = ID_ParametroPISCOFINS;
    exec();
    close();
}

} // namespace korva::items
