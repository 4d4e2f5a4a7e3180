/*
 * Fills the test database with the registers and coupons of an NFC-e point of sale, and gives the
 * TX2 lines those coupons should produce. cadastros comes first, since the coupons refer to its
 * rows by fixed ids and parametrosSat only updates rows already there; cupom, recebimento and
 * cupomEmDinheiro then add the sales. The expected texts are literals, not read back from the
 * tables, so a value changed in an insert must be changed in them too. Both sides meet in chave,
 * which gives the same access key for the same coupon number.
 */
#pragma once

// A small point of sale for the NFC-e tests: company 1 in Campo Grande (MS, offset -04:00) with its point of
// sale 3 and its parameters (layouts 4.00, production, print form "L"), technical note 2020.006 in force from
// 01/01/2022, one product, the payment forms (01 cash, 03 credit card, 04 debit card, all manual or terminal),
// the card operators of network "REDE", an order category with an intermediary; and coupons of one item of
// 1.5 kg at 49.90 (74.85, ICMS 17 % = 12.72, PIS 1.24, COFINS 5.69, approximate taxes 20.00).
#include "platform/db/Connection.h"
#include "standins/docmanager/GerenciadorDocumentosStandin.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <initializer_list>
#include <utility>

namespace korva::test::cupom_nfce {

inline const QString CnpjEmpresa = QStringLiteral("12345678000195");

// The key varies with the number and the emission type alone. cupom and cabecalhoTx2 both leave
// the type at 1, so the stored key and the expected text agree without the key being passed
// around.
inline QString chave(int numero, int tipoEmissao = 1)
{
    // 2612 is the year and month of the emission date set in cupom, and 12345678 the code stored
    // there as SENHA_CHAVE_ACESSO and expected as CNF_B03. These places have to change together.
    return standins::GerenciadorDocumentosStandin::montaChave(QStringLiteral("50"), QStringLiteral("2612"), CnpjEmpresa, QStringLiteral("65"), 1,
                                                              numero, tipoEmissao, 12345678);
}

// Builds an INSERT whose markers bear the column names: table T with columns A and B gives INSERT
// INTO T (A,B) VALUES (:A,:B). Table and column names enter the SQL as text, so they must be plain
// identifiers; the values are bound. A column given an empty QVariant is still listed and bound,
// not left out.
inline void insere(db::Connection &c, const char *tabela, std::initializer_list<std::pair<const char *, QVariant>> colunas)
{
    QStringList nomes, marcas;
    db::Params p;
    for (const auto &[nome, valor] : colunas) {
        nomes << QString::fromLatin1(nome);
        marcas << QLatin1Char(':') + QString::fromLatin1(nome);
        p.set(QString::fromLatin1(nome), valor);
    }
    // The arg call with three texts fills its places in one pass, so a percent sign inside one
    // text is not taken for a place of the next.
    c.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(QString::fromLatin1(tabela), nomes.join(QLatin1Char(',')), marcas.join(QLatin1Char(','))),
              p);
}

// The registers; `porta` the document-manager stand-in's.
inline void cadastros(db::Connection &c, quint16 porta = 8080)
{
    insere(c, "KORVA_MAT.ESTADO", {{"UF", "MS"}, {"NOME", "Mato Grosso do Sul"}, {"FUSO_HORARIO", "-04:00"}});
    insere(c, "KORVA_PDV.CIDADE", {{"ID_CIDADE", 1}, {"DESCRICAO", "CAMPO GRANDE"}, {"UF", "MS"}, {"CODIGO_IBGE", 5002704}});
    insere(c, "KORVA_PDV.CIDADE", {{"ID_CIDADE", 2}, {"DESCRICAO", "PONTA PORA"}, {"UF", "MS"}, {"CODIGO_IBGE", 5006606}});
    // Address, CEP, phone and registrations are stored with punctuation and outer blanks, while
    // cabecalhoTx2 expects them cleaned: 79000-000 becomes 79000000 and 28.123.456-7 becomes
    // 281234567.
    insere(c, "KORVA_PDV.EMPRESA",
           {{"CODIGO_EMPRESA", 1}, {"RAZAO_SOCIAL", "FRIGORIFICO MODELO LTDA"}, {"NOME_FANTASIA", "FRIGOMODELO"}, {"CNPJ", "12.345.678/0001-95"},
            {"LOGRADOURO", " AV DAS CARNES "}, {"NUMERO", "1000"}, {"BAIRRO", "DISTRITO INDUSTRIAL"}, {"ID_CIDADE", 1}, {"CEP", "79000-000"},
            {"FONE", "(67) 3333-4444"}, {"INSCRICAO_ESTADUAL", "28.123.456-7"}, {"REGIME_TRIBUTARIO", 3}});
    // Split at the semicolons, the contingency reasons give four pieces: a plain one, a single
    // blank, one with a trailing blank and an empty last one. The technician's fields come back in
    // the ZD lines of corpoTx2.
    insere(c, "KORVA_PDV.PARAMETROS",
           {{"CODIGO_EMPRESA", 1}, {"EDOC_HOST", "127.0.0.1"}, {"EDOC_PORTA", QString::number(porta)}, {"EDOC_GRUPO", "G1"}, {"EDOC_USUARIO", "u"},
            {"EDOC_SENHA", "s"}, {"EDOC_DELIMITADOR", "|"}, {"EDOC_MOTIVOS_CONTINGENCIA", "Sem internet; ;Falha da SEFAZ ;"},
            {"VERSAO_XML_NFCE", "4.00"}, {"VERSAO_XML", "4.00"}, {"FORMA_IMPRESSAO", "L"}, {"IDENTIFICACAO_AMBIENTE_NFCE", 1},
            {"CNPJ_RESP_TECNICO", "11222333000181"}, {"NOME_RESP_TECNICO", "Suporte Korva"}, {"EMAIL_RESP_TECNICO", "suporte@korva.com.br"},
            {"FONE_RESP_TECNICO", "6733330000"}});
    insere(c, "KORVA_PDV.PDV", {{"SEQUENCIAL_PDV", 3}, {"CODIGO_EMPRESA", 1}});
    // The rows differ in the version alone, so a lookup by note, company, model and date finds
    // three matches.
    for (const double versao : {1.00, 1.10, 1.20})
        insere(c, "KORVA_PDV.NOTA_TECNICA_VIGENCIA",
               {{"CODIGO_TECNICO", "2020.006"}, {"CODIGO_EMPRESA", 1}, {"MODELO_DOCUMENTO", "65"}, {"VERSAO", versao}, {"AMBIENTE", "P"},
                {"DATA_VIGENCIA", QDateTime(QDate(2022, 1, 1), QTime(0, 0))}});
    insere(c, "KORVA_PDV.NATUREZA_OPERACAO", {{"CODIGO_NATUREZA_OPERACAO", 5102}, {"DESCRICAO", "VENDA DE MERCADORIA"}});
    insere(c, "KORVA_PDV.PRODUTO",
           {{"ID_PRODUTO", 10}, {"CODIGO", "1001"}, {"DESCRICAO", "PICANHA BOVINA KG"}, {"CODIGO_BARRAS", "7891234567895"}, {"UNIDADE", "KG"},
            {"NCM", "0201.30.00"}});
    insere(c, "KORVA_PDV.FORMA_PAGAMENTO", {{"ID_FORMA_PAGAMENTO", 1}, {"DESCRICAO", "Dinheiro"}, {"CODIGO_FORMA_PGTO_SEFAZ", "01"}, {"TIPO_PAGAMENTO", 1}});
    insere(c, "KORVA_PDV.FORMA_PAGAMENTO", {{"ID_FORMA_PAGAMENTO", 3}, {"DESCRICAO", "Credito"}, {"CODIGO_FORMA_PGTO_SEFAZ", "03"}, {"TIPO_PAGAMENTO", 3}});
    insere(c, "KORVA_PDV.FORMA_PAGAMENTO", {{"ID_FORMA_PAGAMENTO", 4}, {"DESCRICAO", "Debito"}, {"CODIGO_FORMA_PGTO_SEFAZ", "04"}, {"TIPO_PAGAMENTO", 3}});
    // A deposit shares TIPO_PAGAMENTO 1 with cash, so the payment type alone does not separate the
    // two; the SEFAZ code does.
    insere(c, "KORVA_PDV.FORMA_PAGAMENTO", {{"ID_FORMA_PAGAMENTO", 16}, {"DESCRICAO", "Deposito"}, {"CODIGO_FORMA_PGTO_SEFAZ", "16"}, {"TIPO_PAGAMENTO", 1}});
    insere(c, "KORVA_PDV.ENTIDADE", {{"ID_ENTIDADE", 20}, {"NOME", "CIELO"}, {"CPF_CNPJ", "01.027.058/0001-91"}});
    insere(c, "KORVA_PDV.ENTIDADE", {{"ID_ENTIDADE", 21}, {"NOME", "REDECARD"}, {"CPF_CNPJ", "01.425.787/0001-04"}});
    insere(c, "KORVA_PDV.ENTIDADE", {{"ID_ENTIDADE", 22}, {"NOME", "OUTRA"}, {"CPF_CNPJ", "22.333.444/0001-55"}});
    // Operators 2 and 3 have the same REDE_CARTAO but belong to entities 21 and 22, so the network
    // alone does not lead to one CNPJ; the operator's id or description has to decide.
    insere(c, "KORVA_PDV.CARTAO_OPERADORA", {{"ID_CARTAO_OPERADORA", 1}, {"DESCRICAO", "Visa Credito"}, {"ID_ENTIDADE", 20}, {"REDE_CARTAO", "CIELO"}});
    insere(c, "KORVA_PDV.CARTAO_OPERADORA", {{"ID_CARTAO_OPERADORA", 2}, {"DESCRICAO", "REDE MASTERCARD"}, {"ID_ENTIDADE", 21}, {"REDE_CARTAO", "REDE"}});
    insere(c, "KORVA_PDV.CARTAO_OPERADORA", {{"ID_CARTAO_OPERADORA", 3}, {"DESCRICAO", "REDE OUTROS"}, {"ID_ENTIDADE", 22}, {"REDE_CARTAO", "REDE"}});
    // A coupon gets this category only when 7 is passed as `categoria` to cupom; cabecalhoTx2 then
    // takes "1" as the intermediary flag instead of its default.
    insere(c, "KORVA_PDV.CATEGORIA_PEDIDO",
           {{"SEQUENCIAL_CATEGORIA_PEDIDO", 7}, {"DESCRICAO", "Marketplace"}, {"UTILIZA_INTERMEDIADOR", 1}, {"CNPJ_INTERMEDIADOR", "99888777000166"},
            {"IDENTIFICACAO_PERFIL", "loja-frigorifico"}});
    insere(c, "KORVA_PDV.ENTIDADE",
           {{"ID_ENTIDADE", 30}, {"NOME", "MARIA DA SILVA"}, {"CPF_CNPJ", "123.456.789-09"}, {"TIPO_PESSOA", "F"}, {"LOGRADOURO", "RUA DAS FLORES"},
            {"BAIRRO", "CENTRO"}, {"ID_CIDADE", 2}, {"CEP", "79900-000"}, {"FONE", "67 99999-8888"}});
}

// Coupon `id` of number `numero` in `situacao`, created 14/12/2026 09:00 at point of sale 3, with its one item;
// anonymous unless `cpf`.
inline void cupom(db::Connection &c, int id, int numero, const char *situacao = "D", const char *cpf = "00000000000", const QVariant &troco = {},
                  const QVariant &categoria = {}, const QVariant &cliente = {})
{
    // The key is derived from `numero`, not from `id`, so coupons of the same number share a key
    // even under different ids. TIPO_EMISSAO_NFCE 1 has to match the default of chave. The
    // emission at 10:00, not the creation an hour earlier, is the time in DHEMI_B09. No receipt is
    // added here.
    insere(c, "KORVA_PDV.CUPOM",
           {{"ID_CUPOM", id}, {"CODIGO_EMPRESA", 1}, {"NUMERO_CUPOM", numero}, {"SERIE", "1"}, {"CODIGO_MODELO_DOCUMENTO", "65"},
            {"SITUACAO", QString::fromLatin1(situacao)}, {"CHAVE_ACESSO", chave(numero)}, {"SENHA_CHAVE_ACESSO", 12345678}, {"SEQUENCIAL_PDV", 3},
            {"CRIACAO_USER", "CAIXA1"}, {"CRIACAO_DATA", QDateTime(QDate(2026, 12, 14), QTime(9, 0))},
            {"DATA_EMISSAO", QDateTime(QDate(2026, 12, 14), QTime(10, 0))}, {"TIPO_EMISSAO_NFCE", 1}, {"CPF", QString::fromLatin1(cpf)},
            {"VALOR_TROCO", troco}, {"SEQUENCIAL_CATEGORIA_PEDIDO", categoria}, {"ID_ENTIDADE", cliente}});
    // The amounts are literals that have to agree: 1.5 x 49.90 = 74.85; 17 % of it is 12.7245,
    // rounded to 12.72; 1.65 % is 1.235025, rounded to 1.24; 7.60 % is 5.6886, rounded to 5.69. A
    // new quantity or price means new bases, taxes and lines in corpoTx2. The item id is the
    // coupon's times ten plus one, so coupon 5 has item 51.
    insere(c, "KORVA_PDV.CUPOM_ITEM",
           {{"ID_CUPOM_ITEM", id * 10 + 1}, {"ID_CUPOM", id}, {"SEQUENCIAL_INS", 1}, {"ID_PRODUTO", 10}, {"CODIGO_NATUREZA_OPERACAO", 5102},
            {"CFOP", "5102"}, {"QUANTIDADE", 1.5}, {"VALOR_UNITARIO", 49.90}, {"VALOR_BRUTO", 74.85}, {"ORIGEM", 0}, {"ICMS_CST", "000"},
            {"ICMS_MODALIDADE", 3}, {"ICMS_BASE", 74.85}, {"ICMS_ALIQUOTA", 17.0}, {"ICMS_VALOR", 12.72}, {"PIS_CST", "01"}, {"PIS_BASE", 74.85},
            {"PIS_ALIQUOTA", 1.65}, {"PIS_VALOR", 1.24}, {"COFINS_CST", "01"}, {"COFINS_BASE", 74.85}, {"COFINS_ALIQUOTA", 7.60},
            {"COFINS_VALOR", 5.69}, {"VALOR_APROXIMADO_TRIBUTOS", 20.00}});
}

// A receipt of the coupon; a terminal one ("T") gets its card-terminal operations (`tef`: "CRT", "CNC").
inline void recebimento(db::Connection &c, int id, int cupom, const char *origem, int forma, double valor, const QVariant &operadora = {},
                        const QVariant &administradora = {}, const QVariant &rede = {}, const QVariant &protocolo = {},
                        std::initializer_list<const char *> tef = {"CRT"})
{
    // The terminal operations refer to the receipt by `id` alone, so it has to differ between
    // coupons too. The optional card columns are bound even when not given.
    insere(c, "KORVA_PDV.CUPOM_RECEBIMENTO",
           {{"ID_CUPOM_RECEBIMENTO", id}, {"ID_CUPOM", cupom}, {"ORIGEM", QString::fromLatin1(origem)}, {"ID_FORMA_PAGAMENTO", forma}, {"VALOR", valor},
            {"ID_CARTAO_OPERADORA", operadora}, {"NOME_ADM_CARTAO", administradora}, {"REDE_CARTAO", rede}, {"PROTOCOLO_AUTORIZACAO", protocolo}});
    // Compared as texts, since == on two char pointers would compare addresses. For another origin
    // `tef` is ignored, even when given.
    if (QLatin1String(origem) == QLatin1String("T")) {
        int k = 0;
        // Ids follow the order of the list: receipt 51 with CRT and CNC gets 511 and 512. Ten
        // operations fit, up to 520, before the ids reach 521, the first of receipt 52. An empty
        // list leaves a terminal receipt without operations.
        for (const char *t : tef)
            insere(c, "KORVA_PDV.TEF_OPERACAO", {{"ID_TEF_OPERACAO", id * 10 + ++k}, {"ID_CUPOM_RECEBIMENTO", id}, {"TIPO_OPERACAO", t}});
    }
}

// Coupon `id` of number `numero` paid in cash (74.85).
inline void cupomEmDinheiro(db::Connection &c, int id, int numero, const char *situacao = "D")
{
    cupom(c, id, numero, situacao);
    // The receipt equals the item's total, and cupom was given no `troco`. Coupon 5 gets receipt
    // 51, so a further receipt of the same coupon needs another id.
    recebimento(c, id * 10 + 1, id, "M", 1, 74.85);
}

// A column of coupon `id`.
inline QVariant campoCupom(db::Connection &c, int id, const char *coluna)
{
    // A column name cannot be a bound parameter, so `coluna` is written into the SQL and must be a
    // real column of CUPOM; the id is bound with its type.
    return c.scalar(QStringLiteral("SELECT %1 FROM KORVA_PDV.CUPOM WHERE ID_CUPOM = :ID").arg(QLatin1String(coluna)),
                    db::Params{}.set(QStringLiteral("ID"), id, db::ParamType::Integer));
}

// Point of sale 3's SAT manager at `porta` (series 900, print form `forma`, printer `impressora`) and the
// company's SAT parameters: delimiter "|", the software house, model 59 and the link's login GS / caixa / segredo.
inline void parametrosSat(db::Connection &c, quint16 porta, const char *forma = "L", const char *impressora = "")
{
    // With no WHERE the settings reach every row of PDV: after cadastros that is point of sale 3
    // alone, before it no row at all. The port is bound as text, and SAT_VERSAO is stored with
    // outer blanks.
    c.execute(QStringLiteral("UPDATE KORVA_PDV.PDV SET SAT_IP = '127.0.0.1', SAT_PORTA = :PORTA, SAT_SERIE = '900', SAT_VERSAO = ' 0.08 ', "
                             "SAT_SIGN_AC = 'ASSINATURA-AC', FORMA_IMPRESSAO = :FORMA, NFCE_IMPRESSORA = :IMPRESSORA"),
              db::Params{}
                  .set(QStringLiteral("PORTA"), QString::number(porta))
                  .set(QStringLiteral("FORMA"), QString::fromLatin1(forma))
                  .set(QStringLiteral("IMPRESSORA"), QString::fromUtf8(impressora)));
    // The EDOC columns filled by cadastros stay as they are, so both links can be set up in one
    // test.
    c.execute(QStringLiteral("UPDATE KORVA_PDV.PARAMETROS SET SAT_DELIMITADOR = '|', CNPJ_SOFTWARE_HOUSE = '11222333000181', "
                             "SAT_ID_MODELO_DOCUMENTO = '59', SAT_GRUPO = 'GS', SAT_USUARIO = 'caixa', SAT_SENHA = 'segredo'"));
}

// The TX2 texts of these coupons, worked out by hand. The header of coupon `numero` up to the issuer's registration (indIntermed `intermediador`).
inline QStringList cabecalhoTx2(int numero, const char *intermediador = "0")
{
    // The same call as in cupom, so ID_A03 and CDV_B23, the key's last character, follow the
    // stored key.
    const QString k = chave(numero);
    // Apart from the number, the key and the intermediary flag, the values are fixed. The phone is
    // a derived one: (67) 3333-4444 has ten digits and is expected with a zero in front,
    // 06733334444. The list stops before the recipient, so an identified consumer's lines can go
    // between it and corpoTx2.
    return {QStringLiteral("INCLUIR"),
            QStringLiteral("ID_A03=NFCE") + k,
            QStringLiteral("VERSAO_A02=4.00"),
            QStringLiteral("CUF_B02=50"),
            QStringLiteral("CNF_B03=12345678"),
            QStringLiteral("NATOP_B04=5102 VENDA DE MERCADORIA"),
            QStringLiteral("MOD_B06=65"),
            QStringLiteral("SERIE_B07=1"),
            QStringLiteral("NNF_B08=") + QString::number(numero),
            QStringLiteral("DHEMI_B09=2026-12-14T10:00:00-03:00"),
            QStringLiteral("TPNF_B11=1"),
            QStringLiteral("IDDEST_B11A=1"),
            QStringLiteral("CMUNFG_B12=5002704"),
            QStringLiteral("TPIMP_B21=4"),
            QStringLiteral("TPEMIS_B22=1"),
            QStringLiteral("CDV_B23=") + k.right(1),
            QStringLiteral("TPAMB_B24=1"),
            QStringLiteral("FINNFE_B25=1"),
            QStringLiteral("INDFINAL_B25A=1"),
            QStringLiteral("INDPRES_B25B=1"),
            QStringLiteral("INDINTERMED_B25C=") + QLatin1String(intermediador),
            QStringLiteral("PROCEMI_B26=0"),
            QStringLiteral("VERPROC_B27=0"),
            QStringLiteral("CNPJ_C02=12345678000195"),
            QStringLiteral("XNOME_C03=FRIGORIFICO MODELO LTDA"),
            QStringLiteral("XFANT_C04=FRIGOMODELO"),
            QStringLiteral("XLGR_C06=AV DAS CARNES"),
            QStringLiteral("NRO_C07=1000"),
            QStringLiteral("XBAIRRO_C09=DISTRITO INDUSTRIAL"),
            QStringLiteral("CMUN_C10=5002704"),
            QStringLiteral("XMUN_C11=CAMPO GRANDE"),
            QStringLiteral("UF_C12=MS"),
            QStringLiteral("CEP_C13=79000000"),
            QStringLiteral("CPAIS_C14=1058"),
            QStringLiteral("XPAIS_C15=BRASIL"),
            QStringLiteral("FONE_C16=06733334444"),
            QStringLiteral("IE_C17=281234567"),
            QStringLiteral("CRT_C21=3")};
}
// From the header's relieved ICMS to the end of the item: the anonymous consumer's coupon, which has no
// recipient at all (an identified consumer's ends its recipient with INDIEDEST_E16A=9 before it).
inline QStringList corpoTx2()
{
    // No parameter is needed, since cupom gives each coupon the same item; with one item the
    // totals equal its own values. VICMSDESON_W04A and VFCP_W04H stand twice, before the
    // technician's lines and again after VTOTTRIB_W16A, and both pairs belong to the text.
    // Quantities have four decimals, money and rates two.
    return {QStringLiteral("VICMSDESON_W04A=0.00"),
            QStringLiteral("VFCP_W04H=0.00"),
            QStringLiteral("CNPJ_ZD02=11222333000181"),
            QStringLiteral("XCONTATO_ZD04=Suporte Korva"),
            QStringLiteral("EMAIL_ZD05=suporte@korva.com.br"),
            QStringLiteral("FONE_ZD06=6733330000"),
            QStringLiteral("VBC_W03=74.85"),
            QStringLiteral("VICMS_W04=12.72"),
            QStringLiteral("VBCST_W05=0.00"),
            QStringLiteral("VST_W06=0.00"),
            QStringLiteral("VFCPST_W06A=0.00"),
            QStringLiteral("VFCPSTRET_W06B=0.00"),
            QStringLiteral("VPROD_W07=74.85"),
            QStringLiteral("VII_W11=0.00"),
            QStringLiteral("VIPI_W12=0.00"),
            QStringLiteral("VIPIDEVOL_W12A=0.00"),
            QStringLiteral("VPIS_W13=1.24"),
            QStringLiteral("VCOFINS_W14=5.69"),
            QStringLiteral("VOUTRO_W15=0.00"),
            QStringLiteral("VDESC_W10=0.00"),
            QStringLiteral("VNF_W16=74.85"),
            QStringLiteral("VTOTTRIB_W16A=20.00"),
            QStringLiteral("VICMSDESON_W04A=0.00"),
            QStringLiteral("VFCP_W04H=0.00"),
            QStringLiteral("VFRETE_W08=0.00"),
            QStringLiteral("VSEG_W09=0.00"),
            QStringLiteral("MODFRETE_X02=9"),
            QStringLiteral("INCLUIRITEM"),
            QStringLiteral("NITEM_H02=1"),
            QStringLiteral("CEAN_I03=7891234567895"),
            QStringLiteral("CPROD_I02=1001"),
            QStringLiteral("XPROD_I04=PICANHA BOVINA KG"),
            QStringLiteral("NCM_I05=02013000"),
            QStringLiteral("CFOP_I08=5102"),
            QStringLiteral("UCOM_I09=KG"),
            QStringLiteral("QCOM_I10=1.5000"),
            QStringLiteral("VUNCOM_I10A=49.90"),
            QStringLiteral("VPROD_I11=74.85"),
            QStringLiteral("CEANTRIB_I12=7891234567895"),
            QStringLiteral("UTRIB_I13=KG"),
            QStringLiteral("QTRIB_I14=1.5000"),
            QStringLiteral("VUNTRIB_I14A=49.90"),
            QStringLiteral("ORIG_N11=0"),
            QStringLiteral("CST_N12=00"),
            QStringLiteral("MODBC_N13=3"),
            QStringLiteral("VBC_N15=74.85"),
            QStringLiteral("PICMS_N16=17.00"),
            QStringLiteral("VICMS_N17=12.72"),
            QStringLiteral("CST_Q06=01"),
            QStringLiteral("VBC_Q07=74.85"),
            QStringLiteral("PPIS_Q08=1.65"),
            QStringLiteral("VPIS_Q09=1.24"),
            QStringLiteral("CST_S06=01"),
            QStringLiteral("VBC_S07=74.85"),
            QStringLiteral("PCOFINS_S08=7.60"),
            QStringLiteral("VCOFINS_S11=5.69"),
            QStringLiteral("INDTOT_I17B=1"),
            QStringLiteral("VTOTTRIB_M02=20.00"),
            QStringLiteral("SALVARITEM")};
}
// Frames the fields of one payment group between its opening and closing lines, in the order
// given: one field makes three lines, an empty list just the two marks.
inline QStringList parteYA(std::initializer_list<const char *> campos)
{
    QStringList out{QStringLiteral("INCLUIRPARTE=YA")};
    for (const char *c : campos)
        out << QString::fromUtf8(c);
    out << QStringLiteral("SALVARPARTE=YA");
    return out;
}

} // namespace korva::test::cupom_nfce
