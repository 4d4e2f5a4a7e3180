/*
 * Writes the rows that make up a CT-e in a test database. empresaCTe comes first, with the
 * company, its parameters and the parties; cteBase then adds one CT-e, once as a row of the view
 * and once as the document's own row and its parts, which refer to those parties by fixed ids. A
 * test's changes are laid over the view row before anything is inserted, and a few of them carry
 * over to the document. Calling cteBase again in the same database needs another `idCte`, since
 * the ids of the parts derive from it.
 */
#pragma once

// The seeded CT-e of the CT-e text and send tests: a road freight of the test plant (SP) from its cattle
// supplier to a meat market in Campinas, layout 4.00, production, ICMS 00, one NF-e carried, two service
// components, one cargo quantity, one truck and its driver; the sender takes the service and has a billing
// e-mail. Each test changes what its scenario needs.

#include "tests/support/VisoesNFeDeTeste.h"

namespace korva::test {

// Agrees with the defaults below: it holds the CNPJ 12345678000195, model 57, series 1 and number
// 101. The last digit, 8, is the modulo 11 check digit of the other 43, so a changed key needs it
// worked out again.
const QString kChaveCTe = QStringLiteral("35261212345678000195570010000001011000001018");
const QString kCsrtCTe = QStringLiteral("CSRT-TESTE-123");

// The data view's row of the CT-e.
inline Colunas vCteBase(int idCte = 1, const QString &chave = kChaveCTe, int numero = 101)
{
    // The id, the key and the number come from the arguments, and two columns are cut from the
    // key: with the default key, CCT_6 is "00000101" and CDV_16 is "8". Series and CNPJ stay
    // fixed, so another key should carry the same ones. The amounts fit together: 12% of 1530.25
    // is 183.63, and 1530.25 is also the total of the service components cteBase inserts.
    return {
        {"ID_CTE", idCte}, {"CODIGO_EMPRESA", 1}, {"VERSAO_MODAL", "4.00"}, {"CHAVE_ACESSO", chave}, {"FUSO_HORARIO", "-03:00"},
        {"TIPO_CTE", 0}, {"TIPO_SERVICO", 0}, {"TOMADOR_PAPEL", 0}, {"TIPO_AMBIENTE", 1}, {"ICMS_SIMPLES_NACIONAL", 0},
        {"CST_ICMS", "00"}, {"VBC_ICMS", "1530.25"}, {"PICMS", "12.00"}, {"VICMS", "183.63"}, {"REM_NAOCONTRIBUINTE_ICMS", 0},
        {"REGIME_TRIBUTARIO", 3}, {"DHEMI_13", "2026-12-14T10:00:00"}, {"CUF_5", "35"}, {"CCT_6", chave.mid(35, 8)},
        {"CFOP_7", "5353"}, {"NATOP_8", "PRESTACAO DE SERVICO DE TRANSPORTE"}, {"MOD_10", "57"}, {"SERIE_11", "1"},
        {"NCT_12", QString::number(numero)}, {"TPIMP_14", "1"}, {"TPEMIS_15", "1"}, {"CDV_16", chave.right(1)}, {"TPAMB_17", "1"},
        {"TPCTE_18", "0"}, {"PROCEMI_19", "0"}, {"VERPROC_20", "KORVA 1.0"}, {"CMUNENV_672", "3550308"}, {"XMUNENV_673", "SAO PAULO"},
        {"UFENV_674", "SP"}, {"MODAL_25", "01"}, {"TPSERV_26", "0"}, {"CMUNINI_27", "3550308"}, {"XMUNINI_28", "SAO PAULO"},
        {"UFINI_29", "SP"}, {"CMUNFIM_30", "3509502"}, {"XMUNFIM_31", "CAMPINAS"}, {"UFFIM_32", "SP"}, {"RETIRA_33", "1"},
        {"XOBS_87", "FRETE DE CARNE RESFRIADA"}, {"CNPJ_95", "12345678000195"}, {"IE_96", "123456789110"},
        {"XNOME_97", "FRIGORIFICO KORVA LTDA"}, {"XFANT_98", "KORVA"}, {"XLGR_100", "RUA DAS INDUSTRIAS"}, {"NRO_101", "100"},
        {"XBAIRRO_103", "DISTRITO INDUSTRIAL"}, {"CMUN_104", "3550308"}, {"XMUN_105", "SAO PAULO"}, {"CEP_106", "01001000"},
        {"UF_107", "SP"}, {"FONE_110", "1133334444"}, {"CNPJ_112", "11222333000181"}, {"IE_114", "111222333444"},
        {"XNOME_115", "AGROPECUARIA BOA VISTA SA"}, {"XLGR_119", "ESTRADA MUNICIPAL"}, {"NRO_120", "KM 12"}, {"XBAIRRO_122", "ZONA RURAL"},
        {"CMUN_123", "3550308"}, {"XMUN_124", "SAO PAULO"}, {"CEP_125", "08000000"}, {"UF_126", "SP"}, {"CPAIS_127", "1058"},
        {"XPAIS_128", "BRASIL"}, {"CNPJ_199", "44555666000181"}, {"IE_201", "244555666777"}, {"XNOME_202", "MERCADO CENTRAL DE CARNES LTDA"},
        {"XLGR_206", "AVENIDA BRASIL"}, {"NRO_207", "2000"}, {"XBAIRRO_209", "CENTRO"}, {"CMUN_210", "3509502"}, {"XMUN_211", "CAMPINAS"},
        {"CEP_212", "13010000"}, {"UF_213", "SP"}, {"VTPREST_228", "1530.25"}, {"VREC_229", "1530.25"}, {"VCARGA_671", "85000.00"},
        {"PROPRED_271", "CARNE BOVINA RESFRIADA"}, {"RNTRC_305", "12345678"}, {"XNOME_354", "JOAO DA SILVA"}, {"CPF_355", "12345678909"},
    };
}

// The company with its technician (CSRT hash on) and the layout it sends, the parties, and the CT-e `idCte`
// (closed, in typing) with its view row and parts.
inline void empresaCTe(db::Connection &c, const QString &versaoCteModal = QStringLiteral("4.00"), bool hash = true)
{
    // Has to come first: it inserts the PARAMETROS row that the UPDATE below changes. Without that
    // row the UPDATE would match nothing and raise no error.
    empresaDeTeste(c, hash);
    c.execute(QStringLiteral("UPDATE KORVA_NFE.PARAMETROS SET VERSAO_CTE_MODAL = :V, CNPJ_RESP_TECNICO = '12345678000195', "
                             "NOME_RESP_TECNICO = 'SETOR FISCAL', EMAIL_RESP_TECNICO = 'fiscal@korva.com.br', FONE_RESP_TECNICO = '1133334444' "
                             "WHERE CODIGO_EMPRESA = 1"),
              db::Params{{QStringLiteral("V"), versaoCteModal}});
    // Entities 10 and 20 are the sender and the recipient cteBase writes into its CT-e. Entity 30
    // is not used by the default CT-e; a test can name it through TOMADOR_ID_ENTIDADE.
    insere(c, QStringLiteral("KORVA_VEN.ENTIDADE"), {{"ID_ENTIDADE", 10}, {"NOME", "AGROPECUARIA BOA VISTA SA"}, {"CPF_CNPJ", "11222333000181"}});
    insere(c, QStringLiteral("KORVA_VEN.ENTIDADE"), {{"ID_ENTIDADE", 20}, {"NOME", "MERCADO CENTRAL DE CARNES LTDA"}, {"CPF_CNPJ", "44555666000181"}});
    insere(c, QStringLiteral("KORVA_VEN.ENTIDADE"), {{"ID_ENTIDADE", 30}, {"NOME", "DISTRIBUIDORA SUL LTDA"}, {"CPF_CNPJ", "55666777000120"}});
    // Two addresses for the same sender, differing in TIPO_MAIL, so a test can tell whether the
    // type was respected.
    insere(c, QStringLiteral("KORVA_VEN.ENTIDADE_EMAIL"), {{"ID_ENTIDADE_EMAIL", 1}, {"ID_ENTIDADE", 10}, {"TIPO_MAIL", "FA"}, {"EMAIL", "fiscal@boavista.com.br"}});
    insere(c, QStringLiteral("KORVA_VEN.ENTIDADE_EMAIL"), {{"ID_ENTIDADE_EMAIL", 2}, {"ID_ENTIDADE", 10}, {"TIPO_MAIL", "CO"}, {"EMAIL", "compras@boavista.com.br"}});
}

// `muda` replaces or adds view columns by name. The key and the number should be changed through
// their own parameters: in `muda` they would reach only the view row, and CTE and the view would
// disagree.
inline void cteBase(db::Connection &c, int idCte = 1, const QString &chave = kChaveCTe, int numero = 101, const Colunas &muda = {})
{
    Colunas v = vCteBase(idCte, chave, numero);
    for (auto it = muda.begin(); it != muda.end(); ++it)
        v[it.key()] = it.value();
    insere(c, QStringLiteral("KORVA_FIS.V_CTE"), v);
    // VERSAO_MODAL, TIPO_CTE and the two TOMADOR columns are read from the merged row, so a change
    // to them shows in both places. TOMADOR_ID_ENTIDADE is not in the base row and stays an empty
    // value unless `muda` gives it.
    insere(c, QStringLiteral("KORVA_FIS.CTE"),
           {{"ID_CTE", idCte}, {"SITUACAO", "D"}, {"NUMERO_DOCUMENTO", QString::number(numero)}, {"SERIE", "1"}, {"ESPECIE", "CTe"},
            {"DATA_EMISSAO", QDate(2026, 12, 14)}, {"CHAVE_ACESSO", chave}, {"CODIGO_EMPRESA", 1}, {"VERSAO_MODAL", v.value("VERSAO_MODAL")},
            {"FECHADO", 1}, {"TIPO_CTE", v.value("TIPO_CTE")}, {"TOMADOR_PAPEL", v.value("TOMADOR_PAPEL")}, {"REMETENTE_ID_ENTIDADE", 10},
            {"DESTINATARIO_ID_ENTIDADE", 20}, {"TOMADOR_ID_ENTIDADE", v.value("TOMADOR_ID_ENTIDADE")}, {"FORMA_EMISSAO", 1}});
    // Gives each CT-e its own range of part ids: CT-e 1 uses 101 and 102, CT-e 2 uses 201 and 202.
    const int base = idCte * 100;
    insere(c, QStringLiteral("KORVA_FIS.CTE_DOCUMENTO"),
           {{"ID_CTE_DOCUMENTO", base + 1}, {"ID_CTE", idCte}, {"MODELO", 55}, {"CHAVE_ACESSO", "35261211222333000181550010000045671000045671"}});
    // The two components, 1400.25 and 130, add up to the 1530.25 of VTPREST_228 and VREC_229; a
    // test that changes one side has to change the other.
    insere(c, QStringLiteral("KORVA_FIS.CTE_SERVICO_COMPONENTE"), {{"ID_CTE_SERVICO_COMPONENTE", base + 1}, {"ID_CTE", idCte}, {"NOME_MATERIAL", "FRETE PESO"}, {"VALOR", 1400.25}});
    insere(c, QStringLiteral("KORVA_FIS.CTE_SERVICO_COMPONENTE"), {{"ID_CTE_SERVICO_COMPONENTE", base + 2}, {"ID_CTE", idCte}, {"NOME_MATERIAL", "PEDAGIO"}, {"VALOR", 130}});
    insere(c, QStringLiteral("KORVA_FIS.CTE_CARGA"),
           {{"ID_CTE_CARGA", base + 1}, {"ID_CTE", idCte}, {"CODIGO_UNIDADE", "01"}, {"TIPO_MEDIDA", "PESO BRUTO"}, {"QUANTIDADE", 12500}});
    insere(c, QStringLiteral("KORVA_FIS.CTE_VEICULO"),
           {{"ID_CTE_VEICULO", base + 1}, {"ID_CTE", idCte}, {"PLACA", "ABC1D23"}, {"CAPACIDADE_KG", "25000"}, {"UF_PLACA", "SP"},
            {"TIPO_PROPRIEDADE_VEICULO", "P"}, {"TIPO_RODADO", "03"}});
    // The same driver as in the view row, but with the CPF punctuated here and as bare digits in
    // CPF_355.
    insere(c, QStringLiteral("KORVA_FIS.CTE_MOTORISTA"), {{"ID_CTE_MOTORISTA", base + 1}, {"ID_CTE", idCte}, {"NOME", "JOAO DA SILVA"}, {"CPF", "123.456.789-09"}});
}

} // namespace korva::test
