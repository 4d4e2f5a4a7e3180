#include "edoc_manager/core/Tx2NFe.h"

#include "edoc/core/GerenciadorEdoc.h"
#include "edoc/core/GravacaoSituacao.h"

#include "edoc_manager/core/CamposTx2.h"
#include "edoc_manager/core/ConsultasEdoc.h"
#include "edoc_manager/core/Tx2RPS.h"
#include "globals/ErroRotina.h"
#include "globals/U_Strings.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"
#include "platform/fiscal/IdentificacaoFiscal.h"

#include <QHash>
#include <QRegularExpression>

#include <map>
#include <set>
#include <vector>

namespace korva::edoc_manager {

namespace db = korva::db;

namespace {

// ---------------------------------------------------------------------------------------------------------
// The rows the queries gave, read by column name.

class Tabela
{
public:
    explicit Tabela(db::ResultSet rs) : m_rs(std::move(rs))
    {
        for (int i = 0; i < m_rs.columnCount(); ++i)
            m_indice.insert(m_rs.columns().at(i).name, i);
    }
    int linhas() const { return m_rs.rowCount(); }
    QVariant valor(int linha, const QString &coluna) const { return m_rs.row(linha).at(indice(coluna)); }
    // The same by a column name the builder spells as a literal: found once, then by the literal's address.
    const QVariant &valor(int linha, const char *coluna) const
    {
        int i = m_porLiteral.value(coluna, -1);
        if (i < 0) {
            i = indice(QString::fromLatin1(coluna));
            m_porLiteral.insert(coluna, i);
        }
        return m_rs.row(linha).at(i);
    }

private:
    int indice(const QString &coluna) const
    {
        const int i = m_indice.value(coluna, -1);
        if (i < 0)
            throw globals::ErroRotina(QStringLiteral("Coluna %1 ausente na consulta da NF-e.").arg(coluna));
        return i;
    }

    db::ResultSet m_rs;
    QHash<QString, int> m_indice;
    mutable QHash<const char *, int> m_porLiteral;
};

// One row of a table.
struct Linha
{
    const Tabela *tabela = nullptr;
    int linha = 0;

    const QVariant &v(const char *coluna) const { return tabela->valor(linha, coluna); }
    // The value as trimmed text; empty for null.
    QString t(const char *coluna) const
    {
        const QVariant &x = v(coluna);
        if (x.isNull())
            return QString();
        return x.typeId() == QMetaType::QString ? x.toString().trimmed() : TextoCampoTx2(x).trimmed();
    }
    bool vazio(const char *coluna) const { return t(coluna).isEmpty(); }
    // The value as a number (0 for null or a text that is not one).
    double n(const char *coluna) const { return t(coluna).toDouble(); }
    int i(const char *coluna) const { return int(n(coluna)); }
    // The value, or null when it is empty.
    QVariant ou(const char *coluna) const
    {
        const QString x = t(coluna);
        return x.isEmpty() ? QVariant() : QVariant(x);
    }
    // The value, or `padrao` when it is empty.
    QVariant ou(const char *coluna, const char *padrao) const
    {
        const QString x = t(coluna);
        return x.isEmpty() ? QVariant(QString::fromLatin1(padrao)) : QVariant(x);
    }
};

QVariant nulo()
{
    return QVariant();
}

QVariant texto(const QString &s)
{
    return QVariant(s);
}

QString decimais(double v, int casas)
{
    // Values are read from texts of at most four decimals: rounding the difference to `casas` is exact.
    QString s = QString::number(v, 'f', casas);
    if (s.startsWith(QLatin1Char('-')) && s.count(QLatin1Char('0')) == s.size() - 2)
        s.remove(0, 1); // "-0.00"
    return s;
}

bool em(const QString &s, std::initializer_list<const char *> lista)
{
    for (const char *x : lista)
        if (s == QLatin1String(x))
            return true;
    return false;
}

// ---------------------------------------------------------------------------------------------------------
// What the fields of a document decide on.

enum Leiaute : unsigned char { L310 = 1, L400 = 2, Ambos = 3 };

struct Nota
{
    Linha h;                  // the header row
    bool v400 = true;         // layout 4.00 (else 3.10)
    bool versao2 = false;     // layout version beginning with "2" (reference names of that layout)
    QString ambiente;         // the environment letter
    QString hashCSRT;
    QString impressora;
    bool existeCST900 = false;
    bool existeMonofasica = false;
    bool veiculoEmTodoLeiaute = false; // the vehicle test of layout 4.00 on 3.10 too
    bool instalacaoCaixas = false; // items invoiced by box where the product says so
    // Technical notes in force.
    bool nt2020006v110 = false;
    bool nt2020006v100 = false;
    bool nt2020006v120 = false;
    bool nt2020005v100 = false;
    bool nt2020005v120 = false;
    bool nt2023004v111 = false;
    bool nt2019001v162 = false;
    QDateTime vigencia2020006; // the in-force date of note 2020.006 version 1 (payment codes 16 to 19)

    int tipo() const { return h.i("TIPO_DOCUMENTO"); }
    int finalidade() const { return h.i("FINALIDADE_EMISSAO"); }
    bool regimeSimples() const { return h.i("REGIME_TRIBUTARIO") == 1; }
    bool pessoaFisica() const { return h.t("TIPO_PESSOA") == QLatin1String("F"); }
    bool destEstrangeiro() const { return h.t("DEST_UF") == QLatin1String("EX"); }
    bool mesmoEstado() const { return h.t("DEST_UF") == h.t("EMIT_UF"); }
    int idDest() const { return destEstrangeiro() ? 3 : mesmoEstado() ? 1 : 2; }
    bool semIE() const { return h.vazio("DEST_IE") || em(h.t("DEST_IND_IE"), {"9", "2"}); }
    // The recipient is a final consumer (the test the 3.10 layout writes as indFinal).
    bool consumidorFinal() const { return h.i("DEST_CONSUMIDOR_FINAL") == 1 || h.n("VALOR_ICMS_UF_DEST") > 0 || semIE(); }
    // A final consumer without registration in another state: the interstate sharing applies.
    bool consumidorFinalInterestadual() const { return consumidorFinal() && h.t("DEST_IND_IE") == QLatin1String("9") && idDest() == 2; }
    int indPres() const { return em(QString::number(finalidade()), {"2", "3"}) ? 0 : 9; }
    bool veiculo() const
    {
        const bool mesmoMunicipio = mesmoEstado() && h.t("DEST_CMUN") == h.t("EMIT_CMUN");
        if (h.i("NAO_ENVIAR_TRANSP_OP_INTERMUN") == 1 && !mesmoMunicipio)
            return false;
        return (!v400 && !veiculoEmTodoLeiaute) || destEstrangeiro() || mesmoEstado();
    }
};

struct CampoCabecalho
{
    const char *nome;
    Leiaute leiautes;
    QVariant (*valor)(const Nota &);
};

#define F(expr) [](const Nota &n) -> QVariant { return expr; }
#define COL(coluna) F(n.h.ou(coluna))

QVariant totalOuZero(const Nota &n, const char *coluna)
{
    return n.h.ou(coluna, "0");
}

QVariant transportadora(const Nota &n, const char *coluna)
{
    const bool estrangeira = n.h.t("TRANSP_UF") == QLatin1String("EX");
    if (n.h.vazio("TRANSP_DOCUMENTO") && !estrangeira)
        return nulo();
    return n.h.ou(coluna);
}

QString placaLimpa(QString placa)
{
    static const QRegularExpression sobra(QStringLiteral("[- .]"));
    return placa.toUpper().remove(sobra);
}

QVariant icmsInterestadual(const Nota &n, const char *coluna)
{
    if (!(n.h.n("VALOR_ICMS_UF_DEST") > 0))
        return nulo();
    if (n.v400 && !n.consumidorFinalInterestadual())
        return nulo();
    return n.h.ou(coluna);
}

QVariant retencaoTransporte(const Nota &n, const char *coluna)
{
    return n.h.n("VALOR_ICMS_RET") != 0 ? n.h.ou(coluna) : nulo();
}

bool baseIcmsZero(const Nota &n)
{
    return (n.regimeSimples() && !n.existeCST900) || n.existeMonofasica;
}

// The document block's fields, in the order of the text.
const CampoCabecalho kCabecalho[] = {
    {"versao_A02", Ambos, F(texto(n.v400 ? QStringLiteral("4.00") : QStringLiteral("3.10")))},
    {"ID_A03", Ambos, F(texto(QStringLiteral("NFe") + n.h.t("CHAVE_ACESSO")))},
    {"cUF_B02", Ambos, COL("CUF")},
    {"cNF_B03", Ambos, F(n.h.vazio("SENHA_CHAVE_ACESSO") ? n.h.ou("ID_NOTA") : n.h.ou("SENHA_CHAVE_ACESSO"))},
    {"natOp_B04", Ambos, COL("NATUREZA_OPERACAO")},
    {"indPag_B05", L310, COL("FORMA_PAGAMENTO")},
    {"mod_B06", Ambos, F(n.h.ou("MODELO_DOCUMENTO", "55"))},
    {"serie_B07", Ambos, COL("SERIE")},
    {"nNF_B08", Ambos, COL("NUMERO_NOTA")},
    {"dEmi_B09", Ambos, F(nulo())},
    {"dhEmi_B09", Ambos, COL("DATA_EMISSAOH")},
    {"dSaiEnt_B10", Ambos, F(nulo())},
    {"dhSaiEnt_B10", Ambos, COL("DATA_SAIDA_ENTRADAH")},
    {"hSaiEnt_B10a", Ambos, F(nulo())},
    {"tpNF_B11", Ambos, COL("TIPO_DOCUMENTO")},
    {"cMunFG_B12", Ambos, COL("CMUN_FG")},
    {"tpImp_B21", Ambos, F(texto(QStringLiteral("1")))},
    {"tpEmis_B22", Ambos, COL("FORMA_EMISSAO")},
    {"cDV_B23", Ambos, COL("DIGITO_CHAVE")},
    {"tpAmb_B24", Ambos, COL("AMBIENTE_NFE")},
    {"finNFe_B25", Ambos, COL("FINALIDADE_EMISSAO")},
    {"indFinal_B25a", Ambos,
     F(n.v400 ? n.h.ou("CONSUMIDOR_FINAL", "0") : texto(n.consumidorFinal() ? QStringLiteral("1") : QStringLiteral("0")))},
    {"indPres_B25b", Ambos, F(texto(QString::number(n.indPres())))},
    {"indIntermed_b25c", Ambos, [](const Nota &n) -> QVariant {
         const bool vigente = n.nt2020006v110 || (!n.v400 && n.nt2020006v100);
         if (!vigente || n.indPres() != 9)
             return nulo();
         if (n.tipo() == 1)
             return n.h.ou("UTILIZA_INTERMEDIADOR", "0");
         return texto(QStringLiteral("0"));
     }},
    {"procEmi_B26", Ambos, F(texto(QStringLiteral("0")))},
    {"verProc_B27", Ambos, COL("VERSAO_PROCEDIMENTO")},
    {"dhCont_B28", Ambos, COL("DATA_CONTINGENCIA")},
    {"xJust_B29", Ambos, COL("JUSTIFICATIVA_CONTINGENCIA")},
    // issuer
    {"CNPJ_C02", Ambos, F(n.pessoaFisica() ? nulo() : n.h.ou("EMIT_DOCUMENTO"))},
    {"CPF_C02a", Ambos, F(n.pessoaFisica() ? n.h.ou("EMIT_DOCUMENTO") : nulo())},
    {"xNome_C03", Ambos, COL("EMIT_NOME")},
    {"xFant_C04", Ambos, COL("EMIT_FANTASIA")},
    {"xLgr_C06", Ambos, COL("EMIT_LOGRADOURO")},
    {"nro_C07", Ambos, COL("EMIT_NUMERO")},
    {"xCpl_C08", Ambos, COL("EMIT_COMPLEMENTO")},
    {"xBairro_C09", Ambos, COL("EMIT_BAIRRO")},
    {"cMun_C10", Ambos, COL("EMIT_CMUN")},
    {"xMun_C11", Ambos, COL("EMIT_XMUN")},
    {"UF_C12", Ambos, COL("EMIT_UF")},
    {"CEP_C13", Ambos, COL("EMIT_CEP")},
    {"cPais_C14", Ambos, COL("EMIT_CPAIS")},
    {"xPais_C15", Ambos, COL("EMIT_XPAIS")},
    {"fone_C16", Ambos, COL("EMIT_FONE")},
    {"IE_C17", Ambos, COL("EMIT_IE")},
    {"IEST_C18", Ambos, COL("EMIT_IEST")},
    {"CRT_C21", Ambos, COL("REGIME_TRIBUTARIO")},
    // recipient
    {"CNPJ_E02", Ambos, [](const Nota &n) -> QVariant {
         const QString doc = n.h.t("DEST_DOCUMENTO");
         if (n.destEstrangeiro() || doc.isEmpty())
             return texto(QStringLiteral(" "));
         return doc.size() == 14 ? texto(doc) : nulo();
     }},
    {"CPF_E03", Ambos, [](const Nota &n) -> QVariant {
         const QString doc = n.h.t("DEST_DOCUMENTO");
         return !n.destEstrangeiro() && !doc.isEmpty() && doc.size() < 14 ? texto(doc) : nulo();
     }},
    {"idEstrangeiro_E03a", Ambos, F(n.destEstrangeiro() ? n.h.ou("DEST_DOCUMENTO") : nulo())},
    {"xNome_E04", Ambos,
     F(n.h.t("AMBIENTE_NFE") == QLatin1String("2") ? texto(QStringLiteral("NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL"))
                                                    : n.h.ou("DEST_NOME"))},
    {"indIEDest_E16a", Ambos, COL("DEST_IND_IE")},
    {"xLgr_E06", Ambos, COL("DEST_LOGRADOURO")},
    {"nro_E07", Ambos, COL("DEST_NUMERO")},
    {"xCpl_E08", Ambos, F(nulo())},
    {"xBairro_E09", Ambos, COL("DEST_BAIRRO")},
    {"cMun_E10", Ambos, COL("DEST_CMUN")},
    {"xMun_E11", Ambos, COL("DEST_XMUN")},
    {"UF_E12", Ambos, COL("DEST_UF")},
    {"CEP_E13", Ambos, COL("DEST_CEP")},
    {"cPais_E14", Ambos, COL("DEST_CPAIS")},
    {"xPais_E15", Ambos, COL("DEST_XPAIS")},
    {"fone_E16", Ambos, COL("DEST_FONE")},
    {"IE_E17", Ambos, F(n.semIE() ? nulo() : n.h.ou("DEST_IE"))},
    {"ISUF_E18", Ambos, COL("DEST_ISUF")},
    {"email_E19", Ambos, F(n.h.vazio("DEST_EMAIL") ? nulo() : texto(n.h.t("DEST_EMAIL").left(60)))},
    // totals
    {"vBC_W03", Ambos, F(n.h.vazio("VALOR_BASE_ICMS") || baseIcmsZero(n) ? texto(QStringLiteral("0")) : n.h.ou("VALOR_BASE_ICMS"))},
    {"vICMS_W04", Ambos, [](const Nota &n) -> QVariant {
         if (baseIcmsZero(n))
             return texto(QStringLiteral("0"));
         if (n.v400)
             return texto(decimais(n.h.n("VALOR_ICMS") - n.h.n("VALOR_FCP"), 2));
         return n.h.ou("VALOR_ICMS", "0");
     }},
    {"vICMSDeson_W04a", Ambos, F(totalOuZero(n, "VALOR_ICMS_DESONERADO"))},
    {"vBCST_W05", Ambos, F(totalOuZero(n, "VALOR_BASE_ST"))},
    {"vST_W06", Ambos,
     F(n.v400 ? texto(decimais(n.h.n("VALOR_ST") - n.h.n("VALOR_FCP_ST") - n.h.n("VALOR_FCP_ST_RET"), 2)) : totalOuZero(n, "VALOR_ST"))},
    {"vFCPST_W06a", L400, F(n.h.ou("VALOR_FCP_ST", "0.00"))},
    {"vFCPSTRet_W06b", L400, F(n.h.ou("VALOR_FCP_ST_RET", "0.00"))},
    {"qBCMono_W06b1", Ambos, F(n.existeMonofasica ? n.h.ou("QBC_MONO") : nulo())},
    {"vICMSMono_W06c", Ambos, F(n.existeMonofasica ? n.h.ou("VALOR_ICMS_MONO") : nulo())},
    {"qBCMonoReten_W06c1", Ambos, F(n.existeMonofasica || n.h.n("QBC_MONO_RETEN") > 0 ? n.h.ou("QBC_MONO_RETEN") : nulo())},
    {"vICMSMonoReten_W06d", Ambos, F(n.existeMonofasica || n.h.n("VALOR_ICMS_MONO_RETEN") > 0 ? n.h.ou("VALOR_ICMS_MONO_RETEN") : nulo())},
    {"qBCMonoRet_W06d1", Ambos, F(n.existeMonofasica || n.h.n("QBC_MONO_RET") > 0 ? n.h.ou("QBC_MONO_RET") : nulo())},
    {"vICMSMonoRet_W06e", Ambos, F(n.existeMonofasica || n.h.n("VALOR_ICMS_MONO_RET") > 0 ? n.h.ou("VALOR_ICMS_MONO_RET") : nulo())},
    {"vProd_W07", Ambos, F(totalOuZero(n, "VALOR_PRODUTOS"))},
    {"vFrete_W08", Ambos, F(totalOuZero(n, "VALOR_FRETE"))},
    {"vSeg_W09", Ambos, F(totalOuZero(n, "VALOR_SEGURO"))},
    {"vDesc_W10", Ambos, F(totalOuZero(n, "VALOR_DESCONTO"))},
    {"vII_W11", Ambos, F(totalOuZero(n, "VALOR_II"))},
    {"vIPI_W12", Ambos, F(totalOuZero(n, "VALOR_IPI"))},
    {"vIPIDevol_W12a", L400, F(totalOuZero(n, "VALOR_IPI_DEVOL"))},
    {"vPIS_W13", Ambos, F(totalOuZero(n, "VALOR_PIS"))},
    {"vCOFINS_W14", Ambos, F(totalOuZero(n, "VALOR_COFINS"))},
    {"vOutro_W15", Ambos, F(totalOuZero(n, "VALOR_OUTRAS"))},
    {"vNF_W16", Ambos, F(totalOuZero(n, "VALOR_NOTA"))},
    {"vTotTrib_W16a", Ambos, F(totalOuZero(n, "VALOR_TOT_TRIB"))},
    // transport
    {"modFrete_X02", Ambos, COL("MODALIDADE_FRETE")},
    {"CNPJ_X04", Ambos, [](const Nota &n) -> QVariant {
         const QString doc = n.h.t("TRANSP_DOCUMENTO");
         return n.h.t("TRANSP_UF") != QLatin1String("EX") && doc.size() == 14 ? texto(doc) : nulo();
     }},
    {"CPF_X05", Ambos, [](const Nota &n) -> QVariant {
         const QString doc = n.h.t("TRANSP_DOCUMENTO");
         return n.h.t("TRANSP_UF") != QLatin1String("EX") && !doc.isEmpty() && doc.size() < 14 ? texto(doc) : nulo();
     }},
    {"xNome_X06", Ambos, F(transportadora(n, "TRANSP_NOME"))},
    {"IE_X07", Ambos, F(transportadora(n, "TRANSP_IE"))},
    {"xEnder_X08", Ambos, F(transportadora(n, "TRANSP_ENDERECO"))},
    {"xMun_X09", Ambos, F(transportadora(n, "TRANSP_XMUN"))},
    {"UF_X10", Ambos, F(transportadora(n, "TRANSP_UF"))},
    {"placa_X19", Ambos, F(n.veiculo() ? n.h.ou("PLACA") : nulo())},
    {"UF_X20", Ambos, F(n.veiculo() && !n.h.vazio("PLACA") ? n.h.ou("PLACA_UF") : nulo())},
    {"RNTC_X21", Ambos, F(n.veiculo() ? n.h.ou("RNTC") : nulo())},
    {"placa_X23", Ambos, [](const Nota &n) -> QVariant {
         const QString placa = n.h.vazio("PLACA_REBOQUE2") ? n.h.t("PLACA_REBOQUE1") : n.h.t("PLACA_REBOQUE2");
         return n.veiculo() && !placa.isEmpty() ? texto(placaLimpa(placa)) : nulo();
     }},
    {"UF_X24", Ambos,
     F(n.veiculo() && !(n.h.vazio("PLACA_REBOQUE1") && n.h.vazio("PLACA_REBOQUE2")) ? n.h.ou("PLACA_REBOQUE_UF") : nulo())},
    {"qVol_X27", Ambos, COL("QVOL")},
    {"esp_X28", Ambos, COL("ESPECIE")},
    {"marca_X29", Ambos, COL("MARCA")},
    {"pesoL_X31", Ambos, COL("PESO_LIQUIDO")},
    {"pesoB_X32", Ambos, COL("PESO_BRUTO")},
    {"nLacre_X34", Ambos, COL("LACRE")},
    // additional information
    {"infAdFisco_Z02", Ambos, COL("INF_AD_FISCO")},
    {"infCpl_Z03", Ambos, COL("INF_CPL")},
    {"impressora", Ambos, F(n.impressora.isEmpty() ? nulo() : texto(n.impressora))},
    // out of group order
    {"idDest_B11a", Ambos, F(texto(QString::number(n.idDest())))},
    {"vFCPUFDest_W04c", Ambos, F(icmsInterestadual(n, "VALOR_FCP_UF_DEST"))},
    {"vICMSUFDest_W04e", Ambos, F(icmsInterestadual(n, "VALOR_ICMS_UF_DEST"))},
    {"vICMSUFRemet_W04g", Ambos, F(icmsInterestadual(n, "VALOR_ICMS_UF_REMET"))},
    {"vFCP_W04h", L400, F(n.consumidorFinalInterestadual() ? texto(QStringLiteral("0")) : texto(decimais(n.h.n("VALOR_FCP"), 2)))},
    {"vServ_X12", Ambos, F(retencaoTransporte(n, "VALOR_SERV_RET"))},
    {"vBCRet_X13", Ambos, F(retencaoTransporte(n, "VALOR_BC_RET"))},
    {"pICMSRet_X14", Ambos, F(retencaoTransporte(n, "ALIQ_ICMS_RET"))},
    {"vICMSRet_X15", Ambos, F(retencaoTransporte(n, "VALOR_ICMS_RET"))},
    {"CFOP_X16", Ambos, F(retencaoTransporte(n, "CFOP_RET"))},
    {"cMunFG_X17", Ambos, F(retencaoTransporte(n, "EMIT_CMUN"))},
    // responsible technician
    {"CNPJ_ZD02", L400, COL("RESP_CNPJ")},
    {"XCONTATO_ZD04", L400, COL("RESP_CONTATO")},
    {"EMAIL_ZD05", L400, COL("RESP_EMAIL")},
    {"FONE_ZD06", L400, COL("RESP_FONE")},
    {"idCSRT_ZD08", L400,
     F(n.h.i("ENVIA_HASH_RESP_TECNICO") == 1 && n.nt2020005v120 ? texto(n.h.t("ID_CSRT_RESP_TECNICO").rightJustified(2, QLatin1Char('0')))
                                                                 : nulo())},
    {"hashCSRT_ZD09", L400, F(n.h.i("ENVIA_HASH_RESP_TECNICO") == 1 && n.nt2020005v120 && !n.hashCSRT.isEmpty() ? texto(n.hashCSRT) : nulo())},
};

// ---------------------------------------------------------------------------------------------------------
// The item fields.

struct Item
{
    Item(const Nota *n, Linha linha, int pos) : nota(n), r(linha), posicao(pos), m_codigo(r.t("TAG_ICMS")), m_cst(m_codigo.right(2)),
        m_csosn(em(m_codigo, {"101", "102", "103", "201", "202", "203", "300", "400", "500", "900"}))
    {
    }

    const Nota *nota = nullptr;
    Linha r;
    int posicao = 0; // row number, from 1

    const QString &codigo() const { return m_codigo; }
    const QString &cst() const { return m_cst; }
    bool csosn() const { return m_csosn; }
    // CST nn with any origin (a simplified-regime code is never a CST).
    bool cstEm(std::initializer_list<const char *> lista) const { return !csosn() && codigo().size() == 3 && em(cst(), lista); }
    bool codigoEm(std::initializer_list<const char *> lista) const { return em(codigo(), lista); }
    bool monofasico() const { return r.i("TRIBUTACAO_MONOFASICA") == 1; }
    bool embalado() const
    {
        return nota->instalacaoCaixas && nota->v400 && r.i("APURACAO_QUANTIDADE_EXPEDIDA") > 0 && r.i("QUANTIDADE_EMBALAGEM") > 1;
    }
    bool devolucaoValor() const { return r.t("TIPO_DEVOLUCAO") == QLatin1String("V"); }
    bool fcp() const { return r.n("PERC_FCP") != 0 && !nota->consumidorFinalInterestadual(); }
    // The codes whose group carries the substitution: CST 10, 30, 70, 90 and the simplified regime's 201, 202,
    // 203 and 900 (the national layout's groups require it for 201 to 203).
    bool st() const { return cstEm({"10", "30", "70", "90"}) || codigoEm({"201", "202", "203", "900"}); }
    bool desonerado() const { return !r.vazio("VALOR_ICMS_DESONERADO"); }
    bool diferido051() const { return codigo() == QLatin1String("051") && r.n("ICMS_DIFERIDO") > 0; }

private:
    QString m_codigo, m_cst;
    bool m_csosn;
};

struct CampoItem
{
    const char *nome;
    Leiaute leiautes;
    QVariant (*valor)(const Item &);
};

#define FI(expr) [](const Item &i) -> QVariant { return expr; }
#define ICOL(coluna) FI(i.r.ou(coluna))

QVariant seMonofasico(const Item &i, std::initializer_list<const char *> codigos, const char *coluna)
{
    return i.monofasico() && i.codigoEm(codigos) ? i.r.ou(coluna) : nulo();
}

QVariant pis(const Item &i, const char *cstColuna, const char *coluna, std::initializer_list<const char *> fora)
{
    return em(i.r.t(cstColuna), fora) ? nulo() : i.r.ou(coluna);
}

QVariant partilha(const Item &i, const char *coluna)
{
    if (!(i.r.n("ALIQ_INTERNA_UF_DEST") > 0))
        return nulo();
    if (i.nota->v400 && !i.nota->consumidorFinalInterestadual())
        return nulo();
    return i.r.ou(coluna);
}

QVariant gtin(const QString &codigo, bool v400)
{
    if (!codigo.isEmpty())
        return texto(codigo);
    return texto(v400 ? QStringLiteral("SEM GTIN") : QStringLiteral(" "));
}

const CampoItem kItem[] = {
    {"nItem_H02", Ambos, FI(texto(QString::number(i.posicao)))},
    {"cProd_I02", Ambos, ICOL("CODIGO_PRODUTO")},
    {"cEAN_I03", Ambos, [](const Item &i) -> QVariant {
         if (!i.nota->v400)
             return gtin(i.r.t("EAN"), false);
         if (i.embalado()) {
             const QString g = i.r.t("GTIN14_EMBALAGEM");
             if (!g.isEmpty() && gtinValido(g))
                 return texto(g);
             return gtin(i.r.t("EAN"), true);
         }
         return gtin(i.r.vazio("DUN14") ? i.r.t("EAN") : i.r.t("DUN14"), true);
     }},
    {"cBarra_I03a", L400, FI(i.nota->nt2020005v100 ? i.r.ou("CODIGO_BARRA") : nulo())},
    {"xProd_I04", Ambos,
     FI(i.r.vazio("ITEM_CLIENTE") ? i.r.ou("DESCRICAO") : texto(i.r.t("ITEM_CLIENTE") + QStringLiteral(" - ") + i.r.t("DESCRICAO")))},
    {"NCM_I05", Ambos, ICOL("NCM")},
    {"CEST_I05c", Ambos, ICOL("CEST")},
    {"indEscala_I05d", L400, FI(i.r.vazio("CEST") ? nulo() : texto(QStringLiteral("S")))},
    {"CNPJFab_I05e", Ambos, FI(nulo())},
    {"cBenef_I05f", L400, ICOL("CODIGO_BENEFICIO")},
    {"EXTIPI_I06", Ambos, FI(nulo())},
    {"CFOP_I08", Ambos, ICOL("CFOP")},
    {"uCom_I09", Ambos, [](const Item &i) -> QVariant {
         if (!i.nota->v400)
             return i.r.ou("UNIDADE");
         if (i.embalado())
             return texto(QStringLiteral("CX"));
         return i.r.vazio("UNIDADE_COMERCIAL") ? i.r.ou("UNIDADE") : i.r.ou("UNIDADE_COMERCIAL");
     }},
    {"qCom_I10", Ambos, [](const Item &i) -> QVariant {
         if (i.devolucaoValor())
             return texto(QStringLiteral("0"));
         if (!i.nota->v400)
             return i.r.ou("QUANTIDADE");
         if (i.embalado())
             return texto(decimais(i.r.n("QUANTIDADE") / i.r.i("QUANTIDADE_EMBALAGEM"), 4));
         return i.r.vazio("QUANTIDADE_COMERCIAL") ? i.r.ou("QUANTIDADE") : i.r.ou("QUANTIDADE_COMERCIAL");
     }},
    {"vUnCom_I10a", Ambos, [](const Item &i) -> QVariant {
         if (!i.nota->v400)
             return i.r.ou("VALOR_UNITARIO");
         if (i.embalado())
             return texto(decimais(i.r.n("VALOR_UNITARIO") * i.r.i("QUANTIDADE_EMBALAGEM"), 10));
         return i.r.vazio("VALOR_UNITARIO_COMERCIAL") ? i.r.ou("VALOR_UNITARIO") : i.r.ou("VALOR_UNITARIO_COMERCIAL");
     }},
    {"vProd_I11", Ambos,
     FI(i.r.t("ORIGEM_ITEM") == QLatin1String("A") && i.r.n("VALOR_DESCONTO") > 0 ? texto(decimais(i.r.n("QUANTIDADE") * i.r.n("VALOR_UNITARIO"), 2))
                                                                                   : i.r.ou("VALOR_TOTAL"))},
    {"cEANTrib_I12", Ambos, FI(gtin(i.r.t("EAN"), i.nota->v400))},
    {"cBarraTrib_I71", L400, FI(i.nota->nt2020005v100 ? i.r.ou("CODIGO_BARRA") : nulo())},
    {"uTrib_I13", Ambos, ICOL("UNIDADE")},
    {"qTrib_I14", Ambos, FI(i.devolucaoValor() ? texto(QStringLiteral("0")) : i.r.ou("QUANTIDADE"))},
    {"vUnTrib_I14a", Ambos, ICOL("VALOR_UNITARIO")},
    {"vFrete_I15", Ambos, FI(i.r.t("VALOR_FRETE") == QLatin1String("0.00") ? nulo() : i.r.ou("VALOR_FRETE"))},
    {"vSeg_I16", Ambos, ICOL("VALOR_SEGURO")},
    {"vDesc_I17", Ambos, ICOL("VALOR_DESCONTO")},
    {"vOutro_I17a", Ambos, ICOL("VALOR_OUTRAS")},
    {"indTot_I17b", Ambos, ICOL("IND_TOT")},
    {"pDevol_UA02", Ambos, FI(i.r.t("PERC_DEVOL") == QLatin1String("0.00") ? nulo() : i.r.ou("PERC_DEVOL"))},
    {"vIPIDevol_UA04", Ambos, FI(i.r.t("VALOR_IPI_DEVOL") == QLatin1String("0.00") ? nulo() : i.r.ou("VALOR_IPI_DEVOL"))},
    {"infAdProd_V01", Ambos, ICOL("INF_AD_PROD")},
    {"orig_N11", Ambos, [](const Item &i) -> QVariant {
         // The origin is the code's first digit under the regular regime; a simplified-regime code carries none.
         const QString origem = !i.r.vazio("ORIGEM_ICMS") ? i.r.t("ORIGEM_ICMS") : i.csosn() ? QStringLiteral("0") : i.codigo().left(1);
         if (origem == QLatin1String("9") || (i.csosn() && i.nota->regimeSimples()))
             return texto(QStringLiteral("0"));
         return texto(origem);
     }},
    {"CST_N12", Ambos, FI(i.csosn() && i.nota->regimeSimples() ? nulo() : texto(i.csosn() ? i.codigo() : i.cst()))},
    {"modBC_N13", Ambos, FI(i.cstEm({"30", "40", "41", "50", "60"}) || i.codigoEm({"002", "015", "053", "061"}) ? nulo() : i.r.ou("MOD_BC"))},
    {"vBC_N15", Ambos, [](const Item &i) -> QVariant {
         if (!(i.cstEm({"00", "10", "20", "51", "70", "90"}) || i.codigoEm({"900"})))
             return nulo();
         if (i.cstEm({"51"}) && i.r.t("VALOR_BASE_ICMS") == QLatin1String("0.00"))
             return nulo();
         return i.r.ou("VALOR_BASE_ICMS");
     }},
    {"pICMS_N16", Ambos, [](const Item &i) -> QVariant {
         if (!(i.cstEm({"00", "10", "20", "51", "70", "90"}) || i.codigoEm({"900"})) || (i.cstEm({"51"}) && i.r.t("VALOR_BASE_ICMS") == QLatin1String("0.00")))
             return nulo();
         return i.nota->v400 ? texto(decimais(i.r.n("ALIQ_ICMS") - i.r.n("PERC_FCP"), 4)) : i.r.ou("ALIQ_ICMS");
     }},
    {"vICMS_N17", Ambos, [](const Item &i) -> QVariant {
         if (!(i.cstEm({"00", "10", "20", "51", "70", "90"}) || i.codigoEm({"900"})) || (i.cstEm({"51"}) && i.r.t("VALOR_BASE_ICMS") == QLatin1String("0.00")))
             return nulo();
         return i.nota->v400 ? texto(decimais(i.r.n("VALOR_ICMS") - i.r.n("VALOR_FCP"), 2)) : i.r.ou("VALOR_ICMS");
     }},
    {"vBCFCP_N17a", L400, FI(i.fcp() && i.cstEm({"10", "20", "51", "70", "90"}) ? texto(decimais(i.r.n("BASE_FCP"), 2)) : nulo())},
    {"pFCP_N17b", L400, FI(i.fcp() && i.cstEm({"00", "10", "20", "51", "70", "90"}) ? i.r.ou("PERC_FCP") : nulo())},
    {"vFCP_N17c", L400, FI(i.fcp() && i.cstEm({"00", "10", "20", "51", "70", "90"}) ? texto(decimais(i.r.n("VALOR_FCP"), 2)) : nulo())},
    {"vBCFCPST_N23a", L400, FI(i.cstEm({"10", "30", "70", "90"}) ? i.r.ou("BASE_FCP_ST") : nulo())},
    {"pFCPST_N23b", L400, FI(i.cstEm({"10", "30", "70", "90"}) ? i.r.ou("PERC_FCP_ST") : nulo())},
    {"vFCPST_N23d", L400, FI(i.cstEm({"10", "30", "70", "90"}) ? i.r.ou("VALOR_FCP_ST") : nulo())},
    {"pST_N26a", L400, FI(i.cstEm({"60"}) ? i.r.ou("P_ST") : nulo())},
    {"vICMSSubstituto_N26b", L400, FI(i.cstEm({"60"}) ? i.r.ou("VALOR_ICMS_SUBSTITUTO") : nulo())},
    {"vBCFCPSTRet_N27a", L400, FI(i.cstEm({"60"}) ? i.r.ou("BASE_FCP_ST_RET") : nulo())},
    {"pFCPSTRet_N27b", L400, FI(i.cstEm({"60"}) ? i.r.ou("PERC_FCP_ST_RET") : nulo())},
    {"vFCPSTRet_N27d", L400, FI(i.cstEm({"60"}) ? i.r.ou("VALOR_FCP_ST_RET") : nulo())},
    {"vICMSDeson_N28a", L400, FI(i.cstEm({"20", "30", "40", "41", "50", "70", "90"}) && i.desonerado() ? i.r.ou("VALOR_ICMS_DESONERADO") : nulo())},
    {"qBCMono_N37a", Ambos, FI(i.r.vazio("VALOR_ICMS_MONO") ? nulo() : seMonofasico(i, {"002", "015", "053"}, "QBC_MONO"))},
    {"adRemICMS_N38", Ambos, FI(i.r.vazio("VALOR_ICMS_MONO") ? nulo() : seMonofasico(i, {"002", "015", "053"}, "AD_REM_ICMS"))},
    {"vICMSMono_N39", Ambos, FI(seMonofasico(i, {"002", "015", "053"}, "VALOR_ICMS_MONO"))},
    {"modBCST_N18", Ambos, FI(i.st() ? i.r.ou("MOD_BC_ST") : nulo())},
    {"pMVAST_N19", L400, FI(i.st() && i.r.t("MOD_BC_ST") == QLatin1String("4") ? i.r.ou("MVA_ST") : nulo())},
    {"vBCST_N21", Ambos, FI(i.st() && !i.r.vazio("VALOR_ST") ? i.r.ou("VALOR_BASE_ST") : nulo())},
    {"pICMSST_N22", Ambos, [](const Item &i) -> QVariant {
         if (!i.st() || i.r.vazio("VALOR_ST"))
             return nulo();
         return i.nota->v400 ? texto(decimais(i.r.n("ALIQ_ST") - i.r.n("PERC_FCP_ST"), 4)) : i.r.ou("ALIQ_ST");
     }},
    {"vICMSST_N23", Ambos, [](const Item &i) -> QVariant {
         if (!i.st())
             return nulo();
         return i.nota->v400 ? texto(decimais(i.r.n("VALOR_ST") - i.r.n("VALOR_FCP_ST"), 2)) : i.r.ou("VALOR_ST");
     }},
    {"qBCMonoReten_N39a", Ambos, FI(i.r.vazio("VALOR_ICMS_MONO_RETEN") ? nulo() : seMonofasico(i, {"015"}, "QBC_MONO_RETEN"))},
    {"adRemICMSReten_N40", Ambos, FI(i.r.vazio("VALOR_ICMS_MONO_RETEN") ? nulo() : seMonofasico(i, {"015"}, "AD_REM_ICMS_RETEN"))},
    {"vICMSMonoReten_N41", Ambos, FI(seMonofasico(i, {"015"}, "VALOR_ICMS_MONO_RETEN"))},
    {"pRedAdRem_N47", Ambos, FI(i.r.vazio("VALOR_ICMS_MONO_RETEN") ? nulo() : seMonofasico(i, {"015"}, "P_RED_AD_REM"))},
    {"motRedAdRem_N48", Ambos, FI(i.r.vazio("VALOR_ICMS_MONO_RETEN") ? nulo() : seMonofasico(i, {"015"}, "MOT_RED_AD_REM"))},
    {"pRedBC_N14", Ambos,
     FI((i.cstEm({"20", "51", "70", "90"}) || i.codigoEm({"900"})) && i.r.t("P_RED_BC") != QLatin1String("0.00") ? i.r.ou("P_RED_BC") : nulo())},
    {"pRedBCST_N20", Ambos,
     FI((i.cstEm({"30", "70", "90"}) || i.codigoEm({"900"})) && i.r.t("P_RED_BC_ST") != QLatin1String("0.00") ? i.r.ou("P_RED_BC_ST") : nulo())},
    {"motDesICMS_N28", Ambos, [](const Item &i) -> QVariant {
         if (!i.desonerado())
             return nulo();
         if (!i.nota->v400)
             return i.cstEm({"20", "30", "40", "41", "50", "51", "70", "90"}) ? i.r.ou("MOTIVO_DESONERACAO") : nulo();
         if (i.cstEm({"30", "40", "41", "51"}) || i.codigoEm({"090"}))
             return i.r.ou("MOTIVO_DESONERACAO");
         return !i.r.vazio("CODIGO_BENEFICIO") ? i.r.ou("MOTIVO_DESONERACAO") : nulo();
     }},
    {"indDeduzDeson_N28b", L400, [](const Item &i) -> QVariant {
         if (!i.nota->nt2023004v111 || !i.desonerado() || !i.cstEm({"20", "30", "40", "41", "50", "51", "70", "90"}))
             return nulo();
         return texto(i.r.t("MOTIVO_DESONERACAO") == QLatin1String("7") ? QStringLiteral("1") : QStringLiteral("0"));
     }},
    {"cBenefRBC_N14a", L400,
     FI(i.diferido051() && i.r.n("P_RED_BC") > 0 && i.nota->nt2019001v162 ? i.r.ou("CODIGO_AJUSTE_APURACAO", "0") : nulo())},
    {"VICMSOP_N16A", L400, FI(i.diferido051() ? i.r.ou("ICMS_OPERACAO", "0") : nulo())},
    {"PDIF_N16B", L400, FI(i.diferido051() ? i.r.ou("P_DIFERIMENTO", "0") : nulo())},
    {"VICMSDIF_N16C", L400, FI(i.diferido051() ? i.r.ou("ICMS_DIFERIDO", "0") : nulo())},
    {"vICMSMonoOP_N41a", Ambos, FI(seMonofasico(i, {"053"}, "VALOR_ICMS_MONO_OP"))},
    {"pDif_n42", Ambos, FI(seMonofasico(i, {"053"}, "P_DIF_MONO"))},
    {"vICMSMonoDif_N43", Ambos, FI(seMonofasico(i, {"053"}, "VALOR_ICMS_MONO_DIF"))},
    {"vBCSTRet_N26", Ambos,
     FI(!i.cstEm({"60"}) ? nulo() : i.nota->v400 ? i.r.ou("BASE_ST_RET", "0.00") : i.r.ou("VALOR_BASE_ST", "0.00"))},
    {"vICMSSTRet_N27", Ambos, FI(!i.cstEm({"60"}) ? nulo() : i.nota->v400 ? i.r.ou("VALOR_ST_RET", "0.00") : i.r.ou("VALOR_ST", "0.00"))},
    {"vBCSTDest_N31", Ambos,
     FI(!i.cstEm({"60"}) ? nulo() : i.nota->v400 ? i.r.ou("VALOR_BASE_ST", "0.00") : texto(QStringLiteral("0.00")))},
    {"vICMSSTDest_N32", Ambos, FI(!i.cstEm({"60"}) ? nulo() : i.nota->v400 ? i.r.ou("VALOR_ST", "0.00") : texto(QStringLiteral("0.00")))},
    {"vICMSDeson_N27a", L310, ICOL("VALOR_ICMS_DESONERADO")},
    {"qBCMonoRet_N43a", Ambos, FI(seMonofasico(i, {"061"}, "QBC_MONO_RET"))},
    {"adRemICMSRet_N44", Ambos, FI(seMonofasico(i, {"061"}, "AD_REM_ICMS_RET"))},
    {"vICMSMonoRet_N45", Ambos, FI(seMonofasico(i, {"061"}, "VALOR_ICMS_MONO_RET"))},
    {"CSOSN_N12a", Ambos,
     FI(i.codigoEm({"101", "102", "201", "202", "900"}) || (i.csosn() && i.nota->regimeSimples()) ? texto(i.codigo()) : nulo())},
    {"pCredSN_N29", Ambos,
     FI(i.codigoEm({"101", "201", "900"}) && i.r.t("P_CRED_SN") != QLatin1String("0.0000") ? i.r.ou("P_CRED_SN") : nulo())},
    {"vCredICMSSN_N30", Ambos,
     FI(i.codigoEm({"101", "201", "900"}) && i.r.t("VALOR_CRED_SN") != QLatin1String("0.00") ? i.r.ou("VALOR_CRED_SN") : nulo())},
    {"cEnq_O06", Ambos,
     FI(i.r.vazio("CODIGO_ENQUADRAMENTO_IPI") ? nulo() : texto(i.r.t("CODIGO_ENQUADRAMENTO_IPI").rightJustified(3, QLatin1Char('0'))))},
    {"CST_O09", Ambos, ICOL("CST_IPI")},
    {"vBC_O10", Ambos, FI(i.r.t("TAG_IPI") == QLatin1String("07") ? i.r.ou("BASE_IPI") : nulo())},
    {"pIPI_O13", Ambos, FI(i.r.t("TAG_IPI") == QLatin1String("07") ? i.r.ou("ALIQ_IPI") : nulo())},
    {"vIPI_O14", Ambos, FI(i.r.t("TAG_IPI") == QLatin1String("07") ? i.r.ou("VALOR_IPI") : nulo())},
    {"vBC_P02", Ambos, FI(i.r.n("VALOR_II") != 0 ? i.r.ou("BASE_II") : nulo())},
    {"vDespAdu_P03", Ambos, FI(i.r.n("VALOR_II") != 0 ? i.r.ou("DESP_ADUANEIRAS") : nulo())},
    {"vII_P04", Ambos, FI(i.r.n("VALOR_II") != 0 ? i.r.ou("VALOR_II") : nulo())},
    {"vIOF_P05", Ambos, FI(i.r.n("VALOR_II") != 0 ? i.r.ou("VALOR_IOF") : nulo())},
    {"CST_Q06", Ambos, ICOL("CST_PIS")},
    {"vBC_Q07", Ambos, FI(pis(i, "CST_PIS", "BASE_PIS", {"03", "04", "06", "07", "08", "09"}))},
    {"pPis_Q08", Ambos, FI(pis(i, "CST_PIS", "ALIQ_PIS", {"03", "04", "06", "07", "08", "09"}))},
    {"vPIS_Q09", Ambos, FI(pis(i, "CST_PIS", "VALOR_PIS", {"04", "06", "07", "08", "09"}))},
    {"qBCProd_Q10", Ambos, FI(i.r.t("CST_PIS") == QLatin1String("03") ? i.r.ou("QUANTIDADE") : nulo())},
    {"vAliqProd_Q11", Ambos, FI(i.r.t("CST_PIS") == QLatin1String("03") ? texto(decimais(i.r.n("VALOR_PIS"), 4)) : nulo())},
    {"CST_S06", Ambos, ICOL("CST_COFINS")},
    {"vBC_S07", Ambos, FI(pis(i, "CST_COFINS", "BASE_COFINS", {"03", "04", "06", "07", "08", "09"}))},
    {"pcofins_S08", Ambos, FI(pis(i, "CST_COFINS", "ALIQ_COFINS", {"03", "04", "06", "07", "08", "09"}))},
    {"vcofins_S11", Ambos, FI(pis(i, "CST_COFINS", "VALOR_COFINS", {"04", "06", "07", "08", "09"}))},
    {"qBCProd_S09", Ambos, FI(i.r.t("CST_COFINS") == QLatin1String("03") ? i.r.ou("QUANTIDADE") : nulo())},
    {"vAliqProd_S10", Ambos, FI(i.r.t("CST_COFINS") == QLatin1String("03") ? texto(decimais(i.r.n("VALOR_COFINS"), 4)) : nulo())},
    {"cProdANP_L102", Ambos, FI(nulo())},
    {"UFCons_L120", Ambos, FI(nulo())},
    {"vTotTrib_M02", Ambos, FI(i.r.ou("VALOR_TOT_TRIB", "0"))},
    {"UFCons_LA06", Ambos, FI(i.r.n("CODIGO_ANP") != 0 ? (i.r.vazio("UF_CONSUMO") ? i.nota->h.ou("DEST_UF") : i.r.ou("UF_CONSUMO")) : nulo())},
    {"cProdANP_LA02", Ambos, FI(i.r.n("CODIGO_ANP") != 0 ? i.r.ou("CODIGO_ANP") : nulo())},
    {"descANP_LA03", Ambos, FI(i.r.n("CODIGO_ANP") != 0 ? i.r.ou("DESCRICAO_ANP") : nulo())},
    {"pBio_LA17", Ambos, FI(i.r.n("CODIGO_ANP") != 0 && !i.r.vazio("P_BIO") ? texto(decimais(i.r.n("P_BIO"), 4)) : nulo())},
    {"nRECOPI_LB01", Ambos, ICOL("NRECOPI")},
    {"vBCUFDest_NA03", Ambos, FI(partilha(i, "BASE_UF_DEST"))},
    {"vBCFCPUfDest_NA04", L400, FI(i.r.t("VALOR_FCP_UF_DEST") == QLatin1String("0.00") ? nulo() : partilha(i, "BASE_UF_DEST"))},
    {"pFCPUFDest_NA05", Ambos, FI(partilha(i, "PERC_FCP_UF_DEST"))},
    {"pICMSUFDest_NA07", Ambos, FI(partilha(i, "ALIQ_INTERNA_UF_DEST"))},
    {"pICMSInter_NA09", Ambos, FI(partilha(i, "ALIQ_INTERESTADUAL"))},
    {"pICMSInterPart_NA11", Ambos, FI(partilha(i, "PERC_PARTILHA"))},
    {"vFCPUFDest_NA13", Ambos, FI(partilha(i, "VALOR_FCP_UF_DEST"))},
    {"vICMSUFDest_NA15", Ambos, FI(partilha(i, "VALOR_ICMS_UF_DEST"))},
    {"vICMSUFRemet_NA17", Ambos, FI(partilha(i, "VALOR_ICMS_UF_REMET"))},
    {"xPED_I30", Ambos, FI(nulo())},
    {"nItemPed_I31", Ambos, FI(nulo())},
    {"xPED_I60", Ambos, FI(i.r.vazio("PEDIDO_CLIENTE") ? nulo() : texto(i.r.t("PEDIDO_CLIENTE").left(15)))},
    {"nItemPed_I61", Ambos,
     FI(texto((i.r.vazio("ITEM_PEDIDO_CLIENTE") ? QString::number(i.posicao) : i.r.t("ITEM_PEDIDO_CLIENTE")).rightJustified(6, QLatin1Char('0'))))},
};

#undef F
#undef COL
#undef FI
#undef ICOL

// ---------------------------------------------------------------------------------------------------------
// Writing.

void parte(QStringList &tx2, const char *nome, const LinhaConsulta &campos)
{
    tx2 << Tx2::IncluirParte(QString::fromLatin1(nome));
    escreverCamposTx2(tx2, campos);
    tx2 << Tx2::SalvarParte(QString::fromLatin1(nome));
}

// The statements of a document, all by the invoice's key (:ID_NOTA).
enum class Sql {
    Cabecalho,
    Itens,
    Referencias,
    OutrasReferencias,
    Fatura,
    Duplicatas,
    Exportacao,
    Autorizados,
    Di,
    Adi,
    Credito,
    ExportacaoItem,
    ExportacaoIndireta,
    Combustivel,
    Cartao,
    ObsCont
};

const char *const kSql[] = {
    // the document row with the company's layout, environment, hash switch, person type, regime and sales parameter
    "SELECT V.*, P.VERSAO_XML, P.IDENTIFICACAO_AMBIENTE_NFE AS AMBIENTE_NFE, P.ENVIA_HASH_RESP_TECNICO, "
    "P.ID_CSRT_RESP_TECNICO, E.TIPO_PESSOA, E.REGIME_TRIBUTARIO, "
    "COALESCE(VP.NAO_ENVIAR_TRANSP_OP_INTERMUN, 0) AS NAO_ENVIAR_TRANSP_OP_INTERMUN "
    "FROM KORVA_NFE.VW_NFE2 V "
    "JOIN KORVA_NFE.PARAMETROS P ON P.CODIGO_EMPRESA = V.CODIGO_EMPRESA "
    "JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = V.CODIGO_EMPRESA "
    "LEFT JOIN KORVA_VEN.PARAMETROS VP ON VP.CODIGO_EMPRESA = V.CODIGO_EMPRESA "
    "WHERE V.ID_NOTA = :ID_NOTA AND V.VISUALIZAR = 1",
    // the items, in their order
    "SELECT * FROM KORVA_NFE.VW_ITEM_NFE2 WHERE ID_NOTA = :ID_NOTA ORDER BY NUMERO_ITEM",
    // the documents a return, complement or adjustment refers to
    "SELECT R.CHAVE_ACESSO, R.SITUACAO, COALESCE(M.CODIGO, '55') AS MODELO, R.SERIE, R.NUMERO_DOCUMENTO, R.ORIGEM, R.EMITENTE, "
    "X.CUF, X.AAMM, X.DOCUMENTO, X.TIPO_PESSOA, X.IE, X.ESPECIE "
    "FROM KORVA_NFE.NOTA_FISCAL_DEVOLUCAO D "
    "JOIN KORVA_NFE.NOTA_FISCAL R ON R.ID_NOTA_FISCAL = D.ID_NOTA_FISCAL_REFERENCIADA "
    "LEFT JOIN KORVA_FIS.MODELO_DOCUMENTO_EFD M ON M.ID_MODELO_DOCUMENTO_EFD = R.ID_MODELO_DOCUMENTO_EFD "
    "LEFT JOIN KORVA_NFE.VW_DOCUMENTO_REFERENCIADO2 X ON X.ID_NOTA_FISCAL = R.ID_NOTA_FISCAL "
    "WHERE D.ID_NOTA_FISCAL = :ID_NOTA AND COALESCE(R.SITUACAO, 'D') NOT IN ('C', 'R') "
    "ORDER BY D.ID_NOTA_FISCAL_REFERENCIADA",
    // the other documents it refers to: the complemented entry, the indirect-export purchases, the entry's and the
    // exit's related invoices, the producer invoices and the indirect-export purchases of what a return gives back
    "SELECT FONTE, CHAVE_ACESSO, CHAVE_RECEBIDA, SITUACAO, SITUACAO_ENTRADA, MODELO, CUF, AAMM, DOCUMENTO, IE, SERIE, NUMERO "
    "FROM KORVA_NFE.VW_NFE_REFERENCIA2 WHERE ID_NOTA = :ID_NOTA ORDER BY FONTE, ORDEM",
    // the charge's invoice, from the first of its rows
    "SELECT NFAT, VORIG, VDESC, VLIQ FROM KORVA_NFE.VW_FATURA2 "
    "WHERE ID_NOTA_FISCAL = :ID_NOTA ORDER BY NDUP, DVENC",
    // its instalments above zero
    "SELECT DVENC, VDUP FROM KORVA_NFE.VW_FATURA2 "
    "WHERE ID_NOTA_FISCAL = :ID_NOTA AND CAST(VDUP AS NUMERIC) > 0 ORDER BY NDUP, DVENC, CAST(VDUP AS NUMERIC)",
    // the place of shipment
    "SELECT UF_SAIDA_PAIS, LOCAL_EXPORTA FROM KORVA_NFE.VW_COMERCIO_EXTERIOR2 WHERE ID_NOTA = :ID_NOTA",
    // the parties allowed to read the XML
    "SELECT CPF_CNPJ FROM KORVA_NFE.NOTA_FISCAL_AUTORIZA_XML WHERE ID_NOTA_FISCAL = :ID_NOTA",
    // the items' import declarations
    "SELECT D.* FROM KORVA_NFE.VW_ITEM_DI2 D JOIN KORVA_NFE.VW_ITEM_NFE2 I ON I.ID_ITEM_NOTA = D.ID_ITEM_NOTA "
    "WHERE I.ID_NOTA = :ID_NOTA",
    // their additions
    "SELECT A.* FROM KORVA_NFE.VW_ITEM_DI_ADICAO2 A JOIN KORVA_NFE.VW_ITEM_NFE2 I ON I.ID_ITEM_NOTA = A.ID_ITEM_NOTA "
    "WHERE I.ID_NOTA = :ID_NOTA ORDER BY A.ID_ITEM_NOTA, A.NUMERO_ADICAO",
    // the items' presumed credit
    "SELECT C.* FROM KORVA_NFE.ITEM_NOTA_CREDITO_PRESUMIDO C "
    "JOIN KORVA_NFE.VW_ITEM_NFE2 I ON I.ID_ITEM_NOTA = C.ID_ITEM_NOTA WHERE I.ID_NOTA = :ID_NOTA",
    // the items' own export fields
    "SELECT X.* FROM KORVA_NFE.VW_ITEM_EXPORTACAO2 X JOIN KORVA_NFE.VW_ITEM_NFE2 I ON I.ID_ITEM_NOTA = X.ID_ITEM_NOTA "
    "WHERE I.ID_NOTA = :ID_NOTA",
    // the entry invoices the items' goods came in by
    "SELECT X.* FROM KORVA_NFE.VW_ITEM_EXPORTACAO_INDIRETA2 X "
    "JOIN KORVA_NFE.VW_ITEM_NFE2 I ON I.ID_ITEM_NOTA = X.ID_ITEM_NOTA WHERE I.ID_NOTA = :ID_NOTA "
    "ORDER BY X.ID_ITEM_NOTA, X.NUMERO_RE",
    // the origin of the items' fuel
    "SELECT I.ID_ITEM_NOTA, O.INDICADOR_IMPORTACAO, O.CODIGO_UF_ORIGEM, O.PERCENTUAL_ORIGEM "
    "FROM KORVA_NFE.VW_ITEM_NFE2 I JOIN KORVA_VEN.PRODUTO_ORIGEM_COMBUSTIVEL O "
    "ON O.CODIGO_PRODUTO = I.CODIGO_PRODUTO_VENDA WHERE I.ID_NOTA = :ID_NOTA "
    "ORDER BY I.ID_ITEM_NOTA, O.CODIGO_UF_ORIGEM",
    // the card transactions, latest first
    "SELECT BANDEIRA, CODIGO_AUTORIZACAO FROM KORVA_VEN.HISTORICO_TRANSACAO_CARTAO "
    "WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO ORDER BY ID_HISTORICO_TRANSACAO_CARTAO DESC",
    // the taxpayer's observation
    "SELECT CAMPO, TEXTO FROM KORVA_NFE.VW_OBS_CONT2 WHERE ID_NOTA = :ID_NOTA"
};

QString sql(Sql s)
{
    return QString::fromUtf8(kSql[int(s)]);
}

db::Params porNota(int idNota)
{
    db::Params p;
    p.set(QStringLiteral("ID_NOTA"), idNota, db::ParamType::Integer);
    return p;
}

// The rows of a part query of the invoice's items, by item key.
using PorItem = std::map<qlonglong, std::vector<int>>;
PorItem agruparPorItem(const Tabela &t)
{
    PorItem out;
    for (int k = 0; k < t.linhas(); ++k)
        out[t.valor(k, QStringLiteral("ID_ITEM_NOTA")).toLongLong()].push_back(k);
    return out;
}

const std::vector<int> &linhasDoItem(const PorItem &p, qlonglong item)
{
    static const std::vector<int> nenhuma;
    const auto it = p.find(item);
    return it == p.end() ? nenhuma : it->second;
}

// A date of the layout (AAAA-MM-DD), whatever type the backend gives the column.
QVariant dataIso(const QVariant &v)
{
    if (v.isNull())
        return QVariant();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date().toString(QStringLiteral("yyyy-MM-dd"));
    const QString t = v.toString().trimmed();
    return t.isEmpty() ? QVariant() : QVariant(t.left(10));
}

// The series of a referenced document without key: its number ("0" when it is not numeric).
QString serieReferencia(const QString &serie)
{
    const QString s = serie.trimmed();
    if (s.isEmpty() || globals::SomenteNumeros(s) != s)
        return QStringLiteral("0");
    return QString::number(s.toInt());
}

QString lpad14(const QString &cnpj)
{
    return cnpj.rightJustified(14, QLatin1Char('0'));
}

} // namespace

// ---------------------------------------------------------------------------------------------------------

namespace {

class MontadorTx2NFe
{
public:
    MontadorTx2NFe(db::Connection &c, int idNota, const ContextoTx2NFe &ctx) : m_c(c), m_id(idNota), m_ctx(ctx) {}

    QStringList montar(QString &chave)
    {
        QStringList tx2;
        tx2 << Tx2::Incluir;
        const Tabela cab(m_c.query(sql(Sql::Cabecalho),
                                   porNota(m_id)));
        if (cab.linhas() == 0 || Linha{&cab, 0}.vazio("CHAVE_ACESSO"))
            throw globals::ErroRotina(QString::fromUtf8("Atenção! A Chave de acesso não foi gerada corretamente!"));
        m_n.h = Linha{&cab, 0};
        chave = m_n.h.t("CHAVE_ACESSO");
        const Tabela itens(m_c.query(sql(Sql::Itens), porNota(m_id)));
        prepararNota(itens, chave);
        tx2.reserve(200 + 60 * itens.linhas());

        if (m_n.tipo() == 0)
            validarCategoriaEntrada();
        validarSerieEmitentePF(m_n.h.i("SERIE"), m_n.pessoaFisica());

        escreverCabecalho(tx2);
        escreverReferencias(tx2);
        escreverCobranca(tx2);
        escreverExportacao(tx2);
        escreverObservacaoContribuinte(tx2);
        escreverAutorizados(tx2);
        escreverItens(tx2, itens);
        escreverPagamentos(tx2);
        escreverEmails(tx2);
        tx2 << Tx2::Salvar;

        try {
            db::Params p;
            p.set(QStringLiteral("TX2"), tx2.join(QLatin1Char('\n')), db::ParamType::String);
            p.set(QStringLiteral("ID"), m_id, db::ParamType::Integer);
            m_c.execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET ARQUIVO_TX2 = :TX2 WHERE ID_NOTA_FISCAL = :ID"), p);
        } catch (const std::exception &) {
            // The stored copy only serves the user's look; the document goes on without it.
        }
        return tx2;
    }

private:
    bool vigente(const char *codigo, double versao)
    {
        return notaTecnicaEmVigor(m_c, QString::fromLatin1(codigo), m_modelo, m_n.ambiente, versao, m_n.h.n("CODIGO_EMPRESA"));
    }

    void prepararNota(const Tabela &itens, const QString &chave)
    {
        const QString versao = m_n.h.t("VERSAO_XML");
        m_n.v400 = !versao.startsWith(QLatin1Char('3'));
        m_n.versao2 = versao.startsWith(QLatin1Char('2'));
        m_n.ambiente = m_ctx.ambiente.isEmpty() ? QStringLiteral("P") : m_ctx.ambiente;
        m_n.impressora = m_ctx.impressoraEdoc;
        m_n.veiculoEmTodoLeiaute = m_ctx.opcoes.veiculoSoNoEstadoOuExterior;
        for (int k = 0; k < itens.linhas(); ++k) {
            const QString cst = Linha{&itens, k}.t("TAG_ICMS");
            m_n.existeCST900 |= cst == QLatin1String("900");
            m_n.existeMonofasica |= em(cst, {"002", "015", "053"});
        }
        m_modelo = buscarModeloDocumentoNFe(m_c, m_id);
        m_n.nt2020006v110 = vigente("2020.006", 1.10);
        m_n.nt2020006v100 = !m_n.v400 && vigente("2020.006", 1.00);
        m_n.nt2020006v120 = vigente("2020.006", 1.20);
        m_n.nt2020005v100 = vigente("2020.005", 1.00);
        m_n.nt2020005v120 = vigente("2020.005", 1.20);
        m_n.nt2023004v111 = vigente("2023.004", 1.11);
        m_n.nt2019001v162 = vigente("2019.001", 1.62);
        m_n.vigencia2020006 = dataVigenciaNotaTecnica(m_c, QStringLiteral("2020.006"), m_modelo, m_n.ambiente, 1, m_n.h.n("CODIGO_EMPRESA"));
        m_n.instalacaoCaixas = m_c.scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.PARAMETERS WHERE NAME = 'LOMWICK'")).toInt() > 0;
        if (m_n.v400 && m_n.h.i("ENVIA_HASH_RESP_TECNICO") == 1 && m_n.nt2020005v120)
            m_n.hashCSRT = HashCSRTDocumento(1, chave, m_ctx.codigoCsrt);
    }

    void log(const QString &texto, bool erro = false)
    {
        if (m_ctx.log)
            m_ctx.log(texto, erro);
    }

    void validarCategoriaEntrada()
    {
        log(QStringLiteral("Validando Categoria da Nota de Entrada"));
        if (m_n.h.t("ORIGEM") == QLatin1String("ES")) {
            const db::ResultSet r = m_c.query(QStringLiteral("SELECT C.SEQUENCIAL_CATEGORIA_ENTRADA, C.DESCRICAO, C.ATUALIZA_ESTOQUE_ENTRADA, "
                                                             "C.TIPO_MOVIMENTACAO_CANCELAMENTO FROM KORVA_NFE.NOTA_FISCAL NF "
                                                             "JOIN KORVA_MAT.NOTA_ENTRADA NE ON NE.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL "
                                                             "JOIN KORVA_MAT.CATEGORIA_NOTA_ENTRADA C ON C.SEQUENCIAL_CATEGORIA_ENTRADA = NE.SEQUENCIAL_CATEGORIA_ENTRADA "
                                                             "WHERE NF.ID_NOTA_FISCAL = :ID_NOTA"),
                                              porNota(m_id));
            if (!r.isEmpty() && r.value(0, QStringLiteral("ATUALIZA_ESTOQUE_ENTRADA")).toString() == QLatin1String("N") &&
                r.value(0, QStringLiteral("TIPO_MOVIMENTACAO_CANCELAMENTO")).isNull())
                throw globals::ErroRotina(QString::fromUtf8("Atenção! Operação não permitida! É necessário parametrizar o Tipo de Movimentação de "
                                                            "Estorno(Saída) na Categoria da Nota!\rCategoria de Entrada: ") +
                                          r.value(0, QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")).toString() + QLatin1Char('-') +
                                          r.value(0, QStringLiteral("DESCRICAO")).toString());
        }
        log(QStringLiteral("Categoria da Nota de Entrada Validada!!"));
    }

    void escreverCabecalho(QStringList &tx2)
    {
        LinhaConsulta linha;
        linha.reserve(int(std::size(kCabecalho)) + 1);
        const Leiaute l = m_n.v400 ? L400 : L310;
        for (const CampoCabecalho &f : kCabecalho)
            linha.append({QString::fromLatin1(f.nome).toUpper(), (f.leiautes & l) ? f.valor(m_n) : QVariant()});
        linha.append({QStringLiteral("ID_NOTA"), m_id});
        escreverCamposTx2(tx2, linha);
    }

    // The documents the invoice refers to, one part "Nref" each, source after source: the entry invoice a
    // complementary entry complements, the indirect-export purchases an exit ships, the invoices a return,
    // complement or adjustment refers to, the exit invoices related to the entry invoice, the exit invoice's own
    // documents, tax coupons and electronic coupons, the producer invoices, and the indirect-export purchases of
    // what a return gives back. An NF-e is referenced by its key (a CT-e's in refCTe); a document without one by
    // its data: a model-1 invoice (refNF) or a producer invoice (refNFP). A company on layout version 2 writes the
    // names of that layout.
    void escreverReferencias(QStringList &tx2)
    {
        const Tabela dev(m_c.query(sql(Sql::Referencias), porNota(m_id)));
        const Tabela outras(m_c.query(sql(Sql::OutrasReferencias), porNota(m_id)));
        std::map<int, std::vector<int>> porFonte;
        for (int k = 0; k < outras.linhas(); ++k)
            porFonte[Linha{&outras, k}.i("FONTE")].push_back(k);
        auto fonte = [&](int f) -> const std::vector<int> & {
            static const std::vector<int> nenhuma;
            const auto it = porFonte.find(f);
            return it == porFonte.end() ? nenhuma : it->second;
        };
        const int fin = m_n.finalidade();
        const bool v2 = m_n.versao2;
        std::set<QString> escritas;
        auto nref = [&](LinhaConsulta campos, const QString &chave) {
            if (m_ctx.opcoes.referenciasSemRepeticao && !chave.isEmpty() && !escritas.insert(chave).second)
                return;
            campos.append({QStringLiteral("ID_NOTA"), m_id});
            parte(tx2, "Nref", campos);
        };
        auto nome = [](const char *n) { return QString::fromLatin1(n); };
        auto porChave = [&](const QString &chave) { nref({{nome(v2 ? "refNFe_B13" : "refNFe_BA02"), chave}}, chave); };
        // A model-1 invoice: state, year and month, the document, model "01", series and number.
        auto modelo1 = [&](const Linha &r, const char *numero) {
            nref({{nome(v2 ? "cUF_B15" : "cUF_BA04"), r.ou("CUF")},
                  {nome(v2 ? "AAMM_B16" : "AAMM_BA05"), r.ou("AAMM")},
                  {nome(v2 ? "CNPJ_B17" : "CNPJ_BA06"), texto(fiscal::documentoSemMascara(r.t("DOCUMENTO")))},
                  {nome(v2 ? "mod_B18" : "mod_BA07"), texto(QStringLiteral("01"))},
                  {nome(v2 ? "serie_B19" : "serie_BA08"), texto(serieReferencia(r.t("SERIE")))},
                  {nome(v2 ? "nNF_B20" : "nNF_BA09"), r.ou(numero)}},
                 QString());
        };
        // A producer invoice: state, year and month, the CNPJ or CPF, the registration ("ISENTO" without one),
        // the model, series and number.
        auto produtor = [&](const Linha &r, bool cnpj, const QString &modelo, const char *numero) {
            const QString doc = fiscal::documentoSemMascara(r.t("DOCUMENTO")), ie = globals::SomenteNumeros(r.t("IE"));
            nref({{nome(v2 ? "cUF_B20b" : "cUF_BA11"), r.ou("CUF")},
                  {nome(v2 ? "AAMM_B20c" : "AAMM_BA12"), r.ou("AAMM")},
                  {nome(v2 ? "CNPJ_B20d" : "CNPJ_BA13"), cnpj ? texto(doc) : nulo()},
                  {nome(v2 ? "CPF_B20e" : "CPF_BA14"), cnpj ? nulo() : texto(doc)},
                  {nome(v2 ? "IE_B20f" : "IE_BA15"), texto(ie.isEmpty() ? QStringLiteral("ISENTO") : ie)},
                  {nome(v2 ? "mod_B20f" : "mod_BA16"), texto(modelo)},
                  {nome(v2 ? "serie_B20g" : "serie_BA17"), texto(serieReferencia(r.t("SERIE")))},
                  {nome("nNF_BA18"), r.ou(numero)}},
                 QString());
        };

        // The entry invoice a complementary entry complements.
        if (m_n.tipo() == 0)
            for (int k : fonte(1)) {
                const Linha r{&outras, k};
                const QString recebida = r.t("CHAVE_RECEBIDA");
                const bool autorizada = r.t("SITUACAO") == QLatin1String("A");
                if (!m_n.v400 || (fin == 2 && recebida.isEmpty() && em(r.t("MODELO"), {"01", "1A", "1"}))) {
                    if (autorizada && !r.vazio("CHAVE_ACESSO"))
                        porChave(r.t("CHAVE_ACESSO"));
                    else if (!autorizada && fiscal::documentoSemMascara(r.t("DOCUMENTO")).size() >= 14)
                        modelo1(r, "NUMERO");
                } else if (fin == 3 && recebida.isEmpty()) {
                    produtor(r, fiscal::documentoSemMascara(r.t("DOCUMENTO")).size() > 11, QStringLiteral("04"), "NUMERO");
                } else if (!recebida.isEmpty()) {
                    porChave(recebida);
                }
            }

        // The indirect-export purchases a normal exit ships: closed entry invoices or authorised NF-e, each once.
        if (m_n.tipo() == 1 && fin == 1) {
            std::set<QString> desta;
            for (int k : fonte(2)) {
                const Linha r{&outras, k};
                if (r.t("SITUACAO_ENTRADA") != QLatin1String("F") && r.t("SITUACAO") != QLatin1String("A"))
                    continue;
                if (r.vazio("CHAVE_ACESSO"))
                    modelo1(r, "NUMERO");
                else if (desta.insert(r.t("CHAVE_ACESSO")).second)
                    porChave(r.t("CHAVE_ACESSO"));
            }
        }

        // The invoices a return, complement or adjustment refers to. A return: an NF-e or CT-e by its key when it
        // is authorised or an own-issue entry; a document without key as a producer invoice when it is an own-issue
        // entry not authorised, else as a model-1 invoice. A complement or adjustment: the documents with a key.
        std::set<QString> devolvidas;
        for (int k = 0; k < dev.linhas(); ++k) {
            const Linha r{&dev, k};
            devolvidas.insert(r.t("CHAVE_ACESSO"));
            if (!(fin == 2 || fin == 3 || fin == 4))
                continue;
            const QString chave = r.t("CHAVE_ACESSO"), modelo = r.t("MODELO");
            if (em(modelo, {"2D", "2B", "59", "65"}))
                continue;
            const bool autorizada = r.t("SITUACAO") == QLatin1String("A");
            const bool entradaPropria = em(r.t("ORIGEM"), {"FE", "ES"}) && r.i("EMITENTE") == 1;
            if (fin == 4 && !em(modelo, {"55", "57"})) {
                if (entradaPropria && !autorizada)
                    produtor(r, r.t("TIPO_PESSOA") == QLatin1String("J"),
                             r.t("ESPECIE") == QLatin1String("NFP") ? QStringLiteral("04") : QStringLiteral("01"), "NUMERO_DOCUMENTO");
                else
                    modelo1(r, "NUMERO_DOCUMENTO");
                continue;
            }
            if (chave.isEmpty() || (fin == 4 && !autorizada && !entradaPropria))
                continue;
            if (modelo == QLatin1String("57"))
                nref({{nome("refCTe_BA19"), chave}}, chave);
            else
                porChave(chave);
        }

        // The exit invoices related to this NF-e's entry invoice (authorised or pending NF-e), unless referenced above.
        for (int k : fonte(4)) {
            const Linha r{&outras, k};
            const QString chave = r.t("CHAVE_ACESSO");
            if (r.t("MODELO") == QLatin1String("55") && !em(r.t("SITUACAO"), {"C", "R"}) && !chave.isEmpty() && !devolvidas.count(chave))
                porChave(chave);
        }

        // The exit invoice's documents and its batch-export invoices, each once.
        {
            std::set<QString> desta;
            for (int k : fonte(5)) {
                const QString chave = Linha{&outras, k}.t("CHAVE_ACESSO");
                if (!chave.isEmpty() && desta.insert(chave).second)
                    porChave(chave);
            }
        }

        // Tax coupons of a fiscal printer: the model, the printer's number (the series, three digits) and the coupon's number.
        for (int k = 0; k < dev.linhas(); ++k) {
            const Linha r{&dev, k};
            if (em(r.t("MODELO"), {"2D", "2B"}))
                nref({{nome("mod_BA21"), r.t("MODELO")},
                      {nome("nECF_BA22"), r.t("SERIE").rightJustified(3, QLatin1Char('0'))},
                      {nome("nCOO_BA23"), r.t("NUMERO_DOCUMENTO")}},
                     QString());
        }
        // Electronic coupons (SAT, NFC-e): their keys.
        for (int k = 0; k < dev.linhas(); ++k) {
            const Linha r{&dev, k};
            if (em(r.t("MODELO"), {"59", "65"}) && !r.vazio("CHAVE_ACESSO"))
                nref({{nome("refNFe_BA02"), r.t("CHAVE_ACESSO")}}, r.t("CHAVE_ACESSO"));
        }

        // The producer invoices: by key when they have one, else by their data (a 14-digit document is a CNPJ;
        // model 6 is written 04).
        for (int k : fonte(8)) {
            const Linha r{&outras, k};
            if (!r.vazio("CHAVE_ACESSO")) {
                porChave(r.t("CHAVE_ACESSO"));
                continue;
            }
            const QString m = r.t("MODELO");
            produtor(r, fiscal::documentoSemMascara(r.t("DOCUMENTO")).size() == 14,
                     m == QLatin1String("6") ? QStringLiteral("04") : m.rightJustified(2, QLatin1Char('0')), "NUMERO");
        }

        // The indirect-export purchases of the orders a return gives back.
        for (int k : fonte(9)) {
            const QString chave = Linha{&outras, k}.t("CHAVE_ACESSO");
            if (!chave.isEmpty())
                porChave(chave);
        }
    }

    void escreverCobranca(QStringList &tx2)
    {
        const db::ResultSet fat = m_c.query(sql(Sql::Fatura),
                                            porNota(m_id));
        const db::ResultSet dup = m_c.query(sql(Sql::Duplicatas),
                                            porNota(m_id));
        if (fat.isEmpty() || (m_ctx.opcoes.cobrancaSoComParcelas && dup.isEmpty()))
            return;
        tx2 << Tx2::IncluirCobranca;
        const QString desconto = fat.value(0, QStringLiteral("VDESC")).toString().trimmed();
        escreverCamposTx2(tx2, LinhaConsulta{{QStringLiteral("nFat_Y03"), fat.value(0, QStringLiteral("NFAT"))},
                                             {QStringLiteral("vOrig_Y04"), fat.value(0, QStringLiteral("VORIG"))},
                                             // Written in the test environment, from 03/09/2018 on or when there is one: always today.
                                             {QStringLiteral("vDesc_Y05"), desconto.isEmpty() ? QStringLiteral("0.00") : desconto},
                                             {QStringLiteral("vLiq_Y06"), fat.value(0, QStringLiteral("VLIQ"))},
                                             {QStringLiteral("ID_NOTA"), m_id}});
        tx2 << Tx2::SalvarCobranca;
        for (int k = 0; k < dup.rowCount(); ++k) {
            tx2 << Tx2::IncluirCobranca;
            escreverCamposTx2(tx2, LinhaConsulta{{QStringLiteral("nDup_Y08"), QString::number(k + 1).rightJustified(3, QLatin1Char('0'))},
                                                 {QStringLiteral("dVenc_Y09"), dup.value(k, QStringLiteral("DVENC"))},
                                                 {QStringLiteral("vDup_Y10"), decimais(dup.value(k, QStringLiteral("VDUP")).toDouble(), 2)},
                                                 {QStringLiteral("ID_NOTA"), m_id}});
            tx2 << Tx2::SalvarCobranca;
        }
    }

    void escreverExportacao(QStringList &tx2)
    {
        const db::ResultSet r = m_c.query(sql(Sql::Exportacao),
                                          porNota(m_id));
        if (r.isEmpty())
            return;
        escreverCamposTx2(tx2, LinhaConsulta{{QStringLiteral("UFEmbarq_ZA02"), QVariant()},
                                             {QStringLiteral("UFSaidaPais_ZA02"), r.value(0, QStringLiteral("UF_SAIDA_PAIS"))},
                                             {QStringLiteral("xLocEmbarq_ZA03"), QVariant()},
                                             {QStringLiteral("xLocExporta_ZA03"), r.value(0, QStringLiteral("LOCAL_EXPORTA"))},
                                             {QStringLiteral("ID_NOTA"), m_id}});
    }

    void escreverObservacaoContribuinte(QStringList &tx2)
    {
        const db::ResultSet r = m_c.query(sql(Sql::ObsCont), porNota(m_id));
        if (r.isEmpty())
            return;
        escreverCamposTx2(tx2, LinhaConsulta{{QStringLiteral("xCampo_Z05"), r.value(0, QStringLiteral("CAMPO"))},
                                             {QStringLiteral("xTexto_Z06"), r.value(0, QStringLiteral("TEXTO"))},
                                             {QStringLiteral("ID_NOTA"), m_id}});
    }

    void escreverAutorizados(QStringList &tx2)
    {
        const db::ResultSet r = m_c.query(sql(Sql::Autorizados),
                                          porNota(m_id));
        for (int k = 0; k < r.rowCount(); ++k) {
            const QString doc = r.value(k, QStringLiteral("CPF_CNPJ")).toString().trimmed();
            if (doc.isEmpty())
                continue;
            parte(tx2, "AUTXML",
                  {{QStringLiteral("CNPJ_GA02"), doc.size() == 14 ? QVariant(doc) : QVariant()},
                   {QStringLiteral("CPF_GA03"), doc.size() < 14 ? QVariant(doc) : QVariant()},
                   {QStringLiteral("CHAVE"), 0}});
        }
    }

    Tabela porItens(const QString &sql)
    {
        return Tabela(m_c.query(sql, porNota(m_id)));
    }

    void escreverItens(QStringList &tx2, const Tabela &itens)
    {
        // Every part query once for the invoice, its rows by item.
        const Tabela di = porItens(sql(Sql::Di));
        const Tabela adi = porItens(sql(Sql::Adi));
        const Tabela cred = porItens(sql(Sql::Credito));
        const Tabela exp = porItens(sql(Sql::ExportacaoItem));
        const bool exportacaoIndireta = m_n.tipo() == 1 && m_n.h.t("ORIGEM") == QLatin1String("A") &&
                                        m_n.h.t("SUB_OPERACAO_CATEGORIA") == QLatin1String("EXP") && !m_n.versao2;
        const Tabela ind = porItens(sql(Sql::ExportacaoIndireta));
        const Tabela comb = porItens(sql(Sql::Combustivel));
        const PorItem diItem = agruparPorItem(di), adiItem = agruparPorItem(adi), credItem = agruparPorItem(cred), expItem = agruparPorItem(exp),
                      indItem = agruparPorItem(ind), combItem = agruparPorItem(comb);

        const Leiaute l = m_n.v400 ? L400 : L310;
        LinhaConsulta linha;
        linha.reserve(int(std::size(kItem)) + 1);
        for (const CampoItem &f : kItem)
            linha.append({QString::fromLatin1(f.nome).toUpper(), QVariant()}); // the writer's case, so that it copies no name
        // Only the fields of the layout are evaluated.
        std::vector<int> doLeiaute;
        for (int f = 0; f < int(std::size(kItem)); ++f)
            if (kItem[f].leiautes & l)
                doLeiaute.push_back(f);
        linha.append({QStringLiteral("ID_ITEM_NOTA"), QVariant()});

        for (int k = 0; k < itens.linhas(); ++k) {
            const Item item(&m_n, Linha{&itens, k}, k + 1);
            const qlonglong chave = item.r.v("ID_ITEM_NOTA").toLongLong();
            tx2 << Tx2::IncluirItem;
            for (int f : doLeiaute)
                linha[f].second = kItem[f].valor(item);
            escreverCamposTx2(tx2, linha);

            // the import declaration and its additions
            for (int d : linhasDoItem(diItem, chave)) {
                const Linha r{&di, d};
                tx2 << Tx2::IncluirParte(QStringLiteral("DI"));
                escreverCamposTx2(tx2, LinhaConsulta{{QStringLiteral("nDI_I19"), r.ou("NUMERO_DI")},
                                                     {QStringLiteral("dDI_I20"), dataIso(r.v("DATA_DI"))},
                                                     {QStringLiteral("xLocDesemb_I21"), r.ou("LOCAL_DESEMBARACO")},
                                                     {QStringLiteral("UFDesemb_I22"), r.ou("UF_DESEMBARACO")},
                                                     {QStringLiteral("ufTerceiro_I23e"), r.ou("UF_TERCEIRO")},
                                                     {QStringLiteral("dDesemb_I23"), dataIso(r.v("DATA_DESEMBARACO"))},
                                                     {QStringLiteral("tpViaTransp_I23a"), r.ou("VIA_TRANSPORTE")},
                                                     {QStringLiteral("vAFRMM_I23b"), r.ou("VALOR_AFRMM")},
                                                     {QStringLiteral("tpIntermedio_I23c"), r.ou("TIPO_INTERMEDIO")},
                                                     {QStringLiteral("cnpj_I23d"), r.ou("CNPJ_ADQUIRENTE")},
                                                     {QStringLiteral("CPF_I23d1"), m_ctx.opcoes.cpfAdquirenteDi ? r.ou("CPF_ADQUIRENTE") : QVariant()},
                                                     {QStringLiteral("cExportador_I24"), r.ou("CODIGO_EXPORTADOR")},
                                                     {QStringLiteral("ID_ITEM_NOTA"), chave}});
                int seq = 0;
                for (int a : linhasDoItem(adiItem, chave)) {
                    const Linha ra{&adi, a};
                    const QVariant desconto = ra.n("VALOR_DESCONTO") != 0 ? ra.ou("VALOR_DESCONTO") : QVariant();
                    parte(tx2, "ADI",
                          {{QStringLiteral("nAdicao_I26"), ra.ou("NUMERO_ADICAO")},
                           {QStringLiteral("nSeqAdic_I27"), QString::number(++seq)},
                           {QStringLiteral("cFabricante_I28"), ra.ou("CODIGO_FABRICANTE")},
                           {QStringLiteral("vDescDI_I29"), desconto},
                           {QStringLiteral("nDraw_I29a"), ra.ou("NUMERO_DRAWBACK")},
                           {QStringLiteral("ID_ITEM_NOTA"), chave}});
                }
                tx2 << Tx2::SalvarParte(QStringLiteral("DI"));
                break; // one declaration per item
            }
            // the presumed credit
            for (int p : linhasDoItem(credItem, chave)) {
                const Linha r{&cred, p};
                if (m_ctx.opcoes.creditoPresumidoSoEmVigor && !(r.n("VALOR") > 0 && m_n.v400 && m_n.nt2019001v162))
                    break;
                parte(tx2, "I05G",
                      {{QStringLiteral("cCredPresumido_I05h"), r.ou("CODIGO")},
                       {QStringLiteral("pCredPresumido_I05i"), r.ou("PERCENTUAL")},
                       {QStringLiteral("vCredPresumido_I05j"), r.ou("VALOR")},
                       {QStringLiteral("ID_ITEM_NOTA"), chave}});
                break;
            }
            // the item's own export fields
            for (int e : linhasDoItem(expItem, chave)) {
                const Linha r{&exp, e};
                escreverCamposTx2(tx2, LinhaConsulta{{QStringLiteral("nDraw_I51"), r.ou("NUMERO_DRAWBACK")},
                                                     {QStringLiteral("nRE_I53"), r.ou("NUMERO_RE")},
                                                     {QStringLiteral("chNFe_I54"), r.ou("CHAVE_NFE")},
                                                     {QStringLiteral("qExport_I55"), r.ou("QUANTIDADE_EXPORTADA")},
                                                     {QStringLiteral("ID_ITEM_NOTA"), chave}});
                break;
            }
            // the export detail
            const QString drawback = item.r.t("NUMERO_DRAWNBACK");
            bool detalhe = false;
            if (exportacaoIndireta) {
                for (int e : linhasDoItem(indItem, chave)) {
                    const Linha r{&ind, e};
                    tx2 << Tx2::IncluirParte(QStringLiteral("detExport"));
                    if (!drawback.isEmpty())
                        tx2 << QStringLiteral("nDraw_I51=") + drawback;
                    parte(tx2, "ExportInd",
                          {{QStringLiteral("nRE_I53"), r.vazio("NUMERO_RE") ? QVariant() : QVariant(r.t("NUMERO_RE").left(12))},
                           {QStringLiteral("chNFe_I54"), r.ou("CHAVE_NFE")},
                           {QStringLiteral("qExport_I55"), r.vazio("QUANTIDADE_EXPORTADA") ? QVariant() : QVariant(decimais(r.n("QUANTIDADE_EXPORTADA"), 4))},
                           {QStringLiteral("ID_ITEM_NOTA"), chave}});
                    tx2 << Tx2::SalvarParte(QStringLiteral("detExport"));
                    detalhe = true;
                }
            }
            if (!detalhe && !drawback.isEmpty()) {
                tx2 << Tx2::IncluirParte(QStringLiteral("detExport"));
                tx2 << QStringLiteral("nDraw_I51=") + drawback;
                tx2 << Tx2::SalvarParte(QStringLiteral("detExport"));
            }
            // the fuel's origin (a group of layout 4.00)
            if (m_n.v400)
                for (int o : linhasDoItem(combItem, chave)) {
                    const Linha r{&comb, o};
                    parte(tx2, "LA18",
                          {{QStringLiteral("indImport_LA19"), m_ctx.opcoes.origemCombustivelPelaNota ? m_n.h.ou("INDICADOR_EXPORTACAO", "0")
                                                                                                : r.ou("INDICADOR_IMPORTACAO", "0")},
                           {QStringLiteral("cUFOrig_LA20"), r.ou("CODIGO_UF_ORIGEM")},
                           {QStringLiteral("pOrig_LA21"), r.vazio("PERCENTUAL_ORIGEM") ? QVariant() : QVariant(decimais(r.n("PERCENTUAL_ORIGEM"), 4))},
                           {QStringLiteral("ID_ITEM_NOTA"), chave}});
                }
            tx2 << Tx2::SalvarItem;
        }
    }

    // Payment types 16 to 19 only from the in-force date of note 2020.006 on.
    void verificarCodigosPagamento(const QString &tpag, const QDate &hoje)
    {
        if (!em(tpag, {"16", "17", "18", "19"}))
            return;
        if (m_n.vigencia2020006.isValid() && hoje >= m_n.vigencia2020006.date())
            return;
        const QString mensagem = QString::fromUtf8("Atenção! Os Códigos de Meio de Pagamento (16, 17, 18 e 19) só estarão válidos a partir do dia ") +
                                 (m_n.vigencia2020006.isValid() ? m_n.vigencia2020006.toString(QStringLiteral("dd/MM/yyyy")) : QString()) +
                                 QStringLiteral(" para o ambiente de ") + m_ctx.descricaoAmbiente + QLatin1Char('.');
        log(mensagem, true);
        throw PagamentoForaDeVigencia(mensagem);
    }

    void escreverPagamentos(QStringList &tx2)
    {
        // The intermediary flag as the header wrote it.
        bool intermediador = false;
        int linhaIntermediador = -1;
        for (int k = 0; k < tx2.size(); ++k)
            if (tx2.at(k).startsWith(QStringLiteral("INDINTERMED_B25C="), Qt::CaseInsensitive)) {
                linhaIntermediador = k;
                intermediador = tx2.at(k).mid(17).trimmed() == QLatin1String("1");
                break;
            }
        const QDate hoje = m_c.serverDateTime().date();
        const bool saida = m_n.tipo() == 1;
        const bool entrada = m_n.tipo() == 0;
        const QString cnpjIntermediador = buscarCnpjIntermediadorNFe(m_c, m_id).trimmed();
        const QString perfil = buscarPerfilIntermediadorNFe(m_c, m_id).trimmed();
        const QString fps = m_n.h.t("FORMA_PGTO_SEFAZ");
        const QString total = decimais(m_n.h.n("VALOR_NOTA"), 2);
        const QString credenciadora = fiscal::documentoSemMascara(m_n.h.t("CNPJ_CREDENCIADORA"));

        db::ResultSet cartao;
        if (m_n.h.t("TIPO_ESPECIE_COBRANCA") == QLatin1String("CT"))
            cartao = m_c.query(sql(Sql::Cartao), {{QStringLiteral("SEQUENCIAL_PEDIDO"), m_n.h.ou("SEQUENCIAL_PEDIDO")}});
        auto yb = [&](bool comData) {
            if (intermediador && saida && (!comData || (m_n.vigencia2020006.isValid() && hoje >= m_n.vigencia2020006.date())))
                parte(tx2, "YB",
                      {{QStringLiteral("CNPJ_YB02"), cnpjIntermediador.isEmpty() ? QVariant() : QVariant(cnpjIntermediador)},
                       {QStringLiteral("idCadIntTran_YB03"), perfil.isEmpty() ? QVariant() : QVariant(perfil)},
                       {QStringLiteral("CHAVE"), QStringLiteral("FIXO")}});
        };
        auto ouNulo = [](const QString &s) { return s.isEmpty() ? QVariant() : QVariant(s); };

        if (!cartao.isEmpty()) {
            const QString tpag = fps.isEmpty() ? QStringLiteral("03") : fps;
            verificarCodigosPagamento(tpag, hoje);
            QVariant cnpjYA05;
            if (m_n.nt2020006v110)
                cnpjYA05 = entrada ? QVariant() : ouNulo(saida && intermediador ? cnpjIntermediador : credenciadora);
            else
                cnpjYA05 = ouNulo(credenciadora);
            QVariant receb;
            if (m_n.nt2023004v111 && !m_n.pessoaFisica()) {
                // The company's registration as it stands in the country of code 5860 (its digits), else its CNPJ
                // of 14 characters.
                const QString documento = m_n.h.t("EMIT_DOCUMENTO");
                const bool pais5860 = m_c.scalar(QStringLiteral("SELECT CODIGO_PAIS_EMPRESA FROM KORVA.CONFIG_KORVA")).toInt() == 5860;
                receb = pais5860 ? globals::SomenteNumeros(documento) : lpad14(fiscal::documentoSemMascara(documento));
            }
            parte(tx2, "YA",
                  {{QStringLiteral("TPAG_YA02"), tpag},
                   {QStringLiteral("xPag_YA02a"), m_n.nt2020006v120 && tpag == QLatin1String("99") ? m_n.h.ou("DESC_MEIO_PAGAMENTO_SEFAZ") : QVariant()},
                   {QStringLiteral("VPAG_YA03"), total},
                   {QStringLiteral("TPINTEGRA_YA04A"), entrada ? QVariant() : QVariant(QStringLiteral("1"))},
                   {QStringLiteral("CNPJ_YA05"), cnpjYA05},
                   {QStringLiteral("TBAND_YA06"), codigoBandeiraCartao(cartao.value(0, QStringLiteral("BANDEIRA")).toString())},
                   {QStringLiteral("CAUT_YA07"), ouNulo(cartao.value(0, QStringLiteral("CODIGO_AUTORIZACAO")).toString().trimmed())},
                   {QStringLiteral("VTROCO_YA09"), QStringLiteral("0.00")},
                   {QStringLiteral("CNPJ_YB02"), intermediador ? ouNulo(cnpjIntermediador) : QVariant()},
                   {QStringLiteral("idCadIntTran_YB02"), intermediador ? ouNulo(perfil) : QVariant()},
                   {QStringLiteral("CNPJPag_YA03c"), m_n.nt2023004v111 && credenciadora.size() > 11 ? QVariant(lpad14(credenciadora)) : QVariant()},
                   {QStringLiteral("UFPag_YA03d"), QVariant()},
                   {QStringLiteral("CNPJReceb_YA07a"), receb},
                   {QStringLiteral("CHAVE"), QStringLiteral("CARTAO")}});
            yb(true);
            return;
        }

        // Before note 2020.006 the intermediary indicator is not in the layout.
        const bool notaVigente = m_n.vigencia2020006.isValid() && m_n.vigencia2020006 > QDateTime(QDate(2021, 1, 1), QTime(0, 0)) &&
                                 m_n.vigencia2020006 <= m_c.serverDateTime();
        if (!notaVigente) {
            if (linhaIntermediador > 0)
                tx2.removeAt(linhaIntermediador);
            intermediador = false;
        }
        if (!m_n.v400)
            return; // layout 3.10 carries its payment form in the header
        const int fin = m_n.finalidade();
        QString tpag;
        if (fin == 1) {
            if (entrada)
                tpag = fps.isEmpty() ? QStringLiteral("99") : fps;
            else if (!fps.isEmpty())
                tpag = fps;
            else {
                const QString especie = m_n.h.t("TIPO_ESPECIE_COBRANCA");
                tpag = especie == QLatin1String("AV")   ? QStringLiteral("01")
                       : especie == QLatin1String("CH") ? QStringLiteral("02")
                       : especie == QLatin1String("CA") ? QStringLiteral("05")
                       : especie == QLatin1String("CO") ? QStringLiteral("15")
                                                        : QStringLiteral("99");
            }
        } else
            tpag = fps.isEmpty() ? QStringLiteral("90") : fps;
        verificarCodigosPagamento(tpag, hoje);
        const bool boleto = m_n.nt2023004v111 && tpag == QLatin1String("15");
        const QString agencia = fiscal::documentoSemMascara(m_n.h.t("CNPJ_AGENCIA_TITULO"));
        parte(tx2, "YA",
              {{QStringLiteral("TPAG_YA02"), tpag},
               {QStringLiteral("XPAG_YA02A"), m_n.nt2020006v120 && tpag == QLatin1String("99") ? m_n.h.ou("DESC_MEIO_PAGAMENTO_SEFAZ") : QVariant()},
               {QStringLiteral("VPAG_YA03"), fin == 1 && tpag != QLatin1String("90") ? total : QStringLiteral("0.00")},
               {QStringLiteral("TPINTEGRA_YA04a"),
                !entrada && (em(fps, {"03", "04"}) || intermediador) ? QVariant(QStringLiteral("1")) : QVariant()},
               {QStringLiteral("CNPJ_YA05"), m_n.nt2020006v110 && saida && intermediador ? ouNulo(cnpjIntermediador) : QVariant()},
               {QStringLiteral("CNPJPag_YA03c"), boleto && agencia.size() > 11 ? QVariant(lpad14(agencia)) : QVariant()},
               {QStringLiteral("UFPag_YA03d"), boleto ? m_n.h.ou("UF_AGENCIA_TITULO") : QVariant()},
               {QStringLiteral("CNPJReceb_YA07a"), QVariant()},
               {QStringLiteral("ID_NOTA_FISCAL"), m_id}});
        yb(false);
    }

    void escreverEmails(QStringList &tx2)
    {
        if (m_ctx.opcoes.emailsDoCadastro) {
            tx2 << emailsTx2NFe(m_c, m_id, m_n.h.t("NUMERO_NOTA"));
            return;
        }
        tx2 << QStringLiteral("EmailDestinatario=") + m_n.h.t("DEST_EMAIL");
        tx2 << QStringLiteral("EmailCCo=");
        tx2 << QString::fromUtf8("Assunto=NOTA FISCAL ELETRÔNICA : ") + m_n.h.t("NUMERO_NOTA");
        tx2 << QString::fromUtf8("Texto=Segue em anexo o XML e o PDF da Nota Fiscal Eletrônica ");
        tx2 << QStringLiteral("AnexaPDF=1");
    }

    db::Connection &m_c;
    int m_id;
    const ContextoTx2NFe &m_ctx;
    Nota m_n;
    QString m_modelo;
};

} // namespace

QStringList consultasTx2NFe()
{
    QStringList out;
    for (const char *s : kSql)
        out << QString::fromUtf8(s);
    return out;
}

QStringList montarTx2NFe(db::Connection &c, int idNota, const ContextoTx2NFe &contexto, QString &chaveAcesso)
{
    return MontadorTx2NFe(c, idNota, contexto).montar(chaveAcesso);
}

edoc::ResultadoSituacao setarNFeDigitacao(db::Connection &c, int idNota)
{
    return edoc::GravaSituacao(c, edoc::DocumentoNFe, idNota, edoc::SituacaoDocumento::Digitacao);
}

void montarTx2NFe(db::Connection &c, edoc::TNFe &nfe, const ContextoTx2NFe &contexto)
{
    nfe.NFe.clear();
    try {
        nfe.NFe = montarTx2NFe(c, nfe.id_nota, contexto, nfe.chave_acesso);
    } catch (const PagamentoForaDeVigencia &) {
        setarNFeDigitacao(c, nfe.id_nota);
        throw;
    }
}

} // namespace korva::edoc_manager
