// The fields of the NF-e text's document block, one row each in the order of the text, with its layouts and its rule.
#include "edoc_manager/core/Tx2NFeInterno.h"

#include <QRegularExpression>

#include <iterator>

namespace korva::edoc_manager::tx2nfe {

namespace {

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
     F(n.v400 && !n.consumidorFinalCalculado ? n.h.ou("CONSUMIDOR_FINAL", "0") : texto(n.consumidorFinal() ? QStringLiteral("1") : QStringLiteral("0")))},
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

#undef F
#undef COL

} // namespace

std::span<const CampoCabecalho> camposCabecalho()
{
    return kCabecalho;
}

} // namespace korva::edoc_manager::tx2nfe
