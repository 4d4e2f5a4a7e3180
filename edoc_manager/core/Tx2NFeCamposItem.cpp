// The fields of the NF-e text's item block, one row each in the order of the text, with its layouts and its rule.
#include "edoc_manager/core/Tx2NFeInterno.h"

#include <iterator>

namespace korva::edoc_manager::tx2nfe {

namespace {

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

#undef FI
#undef ICOL

} // namespace

std::span<const CampoItem> camposItem()
{
    return kItem;
}

} // namespace korva::edoc_manager::tx2nfe
