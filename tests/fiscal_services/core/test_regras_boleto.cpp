#include "fiscal_services/core/RegrasBoleto.h"

#include <gtest/gtest.h>

using namespace korva::fiscal_services;

namespace {

// A title of bank 237 as the selection query gives it: R$ 1.234,56 due on 10/03/2026, 2% fine, R$ 0,41 of
// daily interest, 5% discount (R$ 61,73) until 28/02/2026, 5 days of protest, an abatement of R$ 10,50.
ContextoBoleto contexto(int banco = 237)
{
    ContextoBoleto c;
    c.titulo = LinhaBoleto{
        {"CODIGO_BANCO", banco},
        {"SEQUENCIAL_TITULO_RECEBER", 5001},
        {"NUMERO_TITULO", "NF 1234/1"},
        {"DATA_EMISSAO", QDate(2026, 2, 10)},
        {"DATA_VENCIMENTO", QDate(2026, 3, 10)},
        {"VENCIMENTO_JULIANO", "0696"},
        {"PARCELA", "001"},
        {"TIPO_IDENTIFICADOR_BOLETO", 4},
        {"COBRANCA_REGISTRADA", 1},
        {"VALOR", 1234.56},
        {"MULTA", 2.0},
        {"VALOR_MULTA", 24.69},
        {"MORA_DIARIA", 0.41},
        {"PERCENTUAL_MORA_DIARIA", 0.033},
        {"DESCONTO", 5.0},
        {"VALOR_DESCONTO", 61.73},
        {"DATA_DESCONTO", QDate(2026, 2, 28)},
        {"DIAS_PROTESTO", 5},
        {"DATA_PROTESTO", "15/03/2026"},
        {"DESCONTO_ABATIMENTO", 10.5},
        {"CARTEIRA", "09"},
        {"CODIGO_CEDENTE", "12345"},
        {"DIGITO_CEDENTE", "6"},
        {"CODIGO_EMPRESA_BANCO", "4455"},
        {"CONTA_CORRENTE_DEFAULT", "7654321"},
        {"DIGITO_CONTA_CORRENTE_DEFAULT", "0"},
        {"NOME_CEDENTE", "FRIGORÍFICO BOA CARNE LTDA"},
        {"NOME_CLIENTE", "AÇOUGUE DO ZÉ LTDA"},
        {"TIPO_INSCRICAO", "J"},
        {"CNPJ_CLIENTE", "12.345.678/0001-95"},
        {"ENDERECO", "RUA DAS FLORES, 100"},
        {"BAIRRO", "CENTRO"},
        {"CEP", "790020001"},
        {"CIDADE", "CAMPO GRANDE"},
        {"UF", "MSX"},
        {"EMPRESA_LOCAL", 1},
        {"NOTA_SAIDA", 1234},
        {"CODIGO_CLIENTE_REPRESENTANTE", "77/12"},
    };
    c.agencia = LinhaBoleto{{"CODIGO_AGENCIA_DEFAULT", "1234"}, {"DIGITO_AGENCIA_DEFAULT", "5"}, {"POSTO_AGENCIA", "02"}};
    c.dadosCedente = LinhaBoleto{{"CEDENTE", "FRIGORÍFICO BOA CARNE LTDA"}, {"CGC", "98.765.432/0001-10"}, {"ENDERECO", "ROD BR 163 KM 5"},
                                 {"CEP", "79000000"}, {"BAIRRO", "DISTRITO"}, {"CIDADE", "CAMPO GRANDE"}, {"UF", "MS"}};
    c.NumeroBoletoTitulo = QStringLiteral("00000012345");
    c.Codigo_Banco = banco;
    c.agora = QDateTime(QDate(2026, 2, 11), QTime(9, 30));
    return c;
}

TgbTitulo preenche(const ContextoBoleto &c, ResultadoRegras *saida = nullptr)
{
    TgbTitulo gb;
    ResultadoRegras r;
    PreencheBoleto(gb, c, r);
    if (saida)
        *saida = r;
    return gb;
}

TEST(PlaceholdersObservacao, FilledInTheirOrder)
{
    const ContextoBoleto c = contexto();
    VariaveisObservacao v{QStringLiteral("1234"), QStringLiteral("88001"), QStringLiteral("77"), QStringLiteral("12")};
    const QString texto = QStringLiteral(
        "NF <numero nota> PED <numero pedido> CLI <codigo cliente>/<codigo agente>.<valor abatimento>."
        " Multa R$ <valor_multa> (<multa>% = <percentual multa>%, <valor multa>). Juros <valor mora diaria>/dia"
        " (<percentual mora diaria>%). Desconto <valor desconto> (<percentual desconto>%) até <data desconto>."
        " <dias protesto> em <data protesto>.");
    const struct
    {
        const char *nome;
        int gerar;
        int opcao;
        const char *esperado;
    } casos[] = {
        {"standard variables", 1, 0,
         "NF 1234 PED 88001 CLI 77/12. Conceder Abatimento de R$10,50 sobre o Valor do Título. Multa R$ 24,69 (2,00% = 2,00%, 24,69)."
         " Juros 0,41/dia (0,03%). Desconto 61,73 (5,00%) até 28/02/2026. Sujeito a Protesto após 5 dias do Vencimento em 15/03/2026."},
        {"standard variables, open value: no abatement", 1, 1,
         "NF 1234 PED 88001 CLI 77/12.. Multa R$ 24,69 (2,00% = 2,00%, 24,69). Juros 0,41/dia (0,03%). Desconto 61,73 (5,00%) até"
         " 28/02/2026. Sujeito a Protesto após 5 dias do Vencimento em 15/03/2026."},
        {"plain values", 0, 0,
         "NF 1234 PED 88001 CLI 77/12.10,50. Multa R$ 24,69 (2,00% = 2,00%, 24,69). Juros 0,41/dia (0,03%). Desconto 61,73 (5,00%) até"
         " 28/02/2026. 5 em 15/03/2026."},
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(k.nome);
        int abatimento = -1;
        int protesto = -1;
        EXPECT_EQ(SubstituiVariaveisObservacao(texto, c.titulo, v, k.gerar, k.opcao, abatimento, protesto), QString::fromUtf8(k.esperado));
        EXPECT_EQ(abatimento, 1);
        EXPECT_EQ(protesto, 1);
    }
    // Without the two placeholders both flags are 0; no protest days and no dates leave empty texts.
    LinhaBoleto t = c.titulo;
    t[QStringLiteral("DIAS_PROTESTO")] = 0;
    t[QStringLiteral("DATA_DESCONTO")] = QVariant();
    int abatimento = -1;
    int protesto = -1;
    EXPECT_EQ(SubstituiVariaveisObservacao(QStringLiteral("[<data desconto>] R$ <valor_multa>"), t, v, 1, 0, abatimento, protesto),
              QStringLiteral("[] R$ 24,69"));
    EXPECT_EQ(abatimento, 0);
    EXPECT_EQ(protesto, 0);
    EXPECT_EQ(SubstituiVariaveisObservacao(QStringLiteral("<dias protesto>|<numero nota>"), t, VariaveisObservacao{}, 1, 0, abatimento, protesto),
              QStringLiteral("|"));
}

TEST(PreencheBoleto, UnknownBankIsRefused)
{
    for (const QVariant &banco : {QVariant(999), QVariant()}) {
        ContextoBoleto c = contexto();
        c.titulo[QStringLiteral("CODIGO_BANCO")] = banco;
        c.Codigo_Banco = banco.toDouble();
        TgbTitulo gb;
        gb.Carteira = QStringLiteral("antes");
        ResultadoRegras r;
        try {
            PreencheBoleto(gb, c, r);
            ADD_FAILURE() << "accepted";
        } catch (const BoletoError &e) {
            EXPECT_EQ(e.message(), MensagemBancoSemLeiaute(banco.isNull() ? QString() : QStringLiteral("999")));
        }
        EXPECT_EQ(gb.Carteira, QStringLiteral("antes"));
    }
}

TEST(PreencheBoleto, CommonFields)
{
    ResultadoRegras r;
    const TgbTitulo gb = preenche(contexto(), &r);
    EXPECT_EQ(gb.Cedente.ContaBancaria.BancoCodigo, QStringLiteral("237"));
    EXPECT_EQ(gb.Cedente.CodigoCedente, QStringLiteral("000012345"));
    EXPECT_EQ(gb.Cedente.CodigoConvenio, QStringLiteral("4455"));
    EXPECT_EQ(gb.NumeroDocumento, QStringLiteral("NF 1234-1"));
    EXPECT_EQ(gb.LocalPagamento, QStringLiteral("CAMPO GRANDE"));
    EXPECT_EQ(gb.Carteira, QStringLiteral("09"));
    EXPECT_EQ(gb.Sacado.TipoInscricao, tiPessoaJuridica);
    EXPECT_EQ(gb.Sacado.NumeroCPFCGC, QStringLiteral("012345678000195"));
    EXPECT_EQ(gb.Sacado.Endereco.CEP, QStringLiteral("79002000"));
    EXPECT_EQ(gb.Sacado.Endereco.Estado, QStringLiteral("MS"));
    EXPECT_EQ(gb.ValorDesconto, 61.73);
    EXPECT_EQ(gb.DataDesconto, QDate(2026, 2, 28));
    EXPECT_EQ(gb.ValorMoraJuros, 0.41);
    EXPECT_EQ(gb.Cedente.ContaBancaria.BoletoResponsabilidade, QStringLiteral("B"));
    EXPECT_EQ(r.V_DadosAgenciaBoleto, QStringLiteral("1234|5||||"));
    EXPECT_EQ(r.V_PostoAgencia, QStringLiteral("02"));
    // The boleto codes from these fields.
    const CodigoBoleto codigo = CalculaCodigoBoleto(gb.dadosCodigo());
    EXPECT_EQ(codigo.campoLivre, QStringLiteral("1234090000001234576543210"));
}

TEST(PreencheBoleto, RulesOfEachBank)
{
    {
        SCOPED_TRACE("741: coded as 237, wallet 19");
        ContextoBoleto c = contexto(741);
        c.titulo[QStringLiteral("CARTEIRA_IMPRESSAO")] = QStringLiteral("09");
        const TgbTitulo gb = preenche(c);
        EXPECT_EQ(gb.Cedente.ContaBancaria.BancoCodigo, QStringLiteral("237"));
        EXPECT_EQ(gb.Carteira, QStringLiteral("19"));
    }
    {
        SCOPED_TRACE("33: seven digits up to seven characters, nine from eight");
        ContextoBoleto c = contexto(33);
        c.titulo[QStringLiteral("CODIGO_CEDENTE")] = QStringLiteral("1234567");
        EXPECT_EQ(preenche(c).Cedente.CodigoCedente, QStringLiteral("1234567"));
        c.titulo[QStringLiteral("CODIGO_CEDENTE")] = QStringLiteral("12345678");
        EXPECT_EQ(preenche(c).Cedente.CodigoCedente, QStringLiteral("012345678"));
    }
    {
        SCOPED_TRACE("104: a beneficiary code of seven significant digits");
        // A code of 6 takes its modulus 11 digit: 123456 weighs 6*2+5*3+4*4+3*5+2*6+1*7 = 77, remainder 0, 11
        // is above 9: digit 0.
        const struct
        {
            const char *codigo;
            bool seteposicoes;
            const char *inicioCampoLivre;
        } casos[] = {{"1234567", true, "1234567"},  {"0001234567", true, "1234567"}, {"0123456", false, "1234560"},
                     {"123456", false, "1234560"}, {"000123456", false, "1234560"}};
        for (const auto &k : casos) {
            SCOPED_TRACE(k.codigo);
            ContextoBoleto c = contexto(104);
            c.titulo[QStringLiteral("CODIGO_CEDENTE")] = QString::fromLatin1(k.codigo);
            c.NumeroBoletoTitulo = QStringLiteral("14000000000000123");
            const TgbTitulo gb = preenche(c);
            EXPECT_EQ(gb.Cedente.Cedente7posicoes, k.seteposicoes);
            EXPECT_EQ(CalculaCodigoBoleto(gb.dadosCodigo()).campoLivre.left(7), QString::fromLatin1(k.inicioCampoLivre));
        }
    }
    {
        SCOPED_TRACE("1: the convênio is the account's company code, never the nosso número's first digits");
        ContextoBoleto c = contexto(1);
        c.titulo[QStringLiteral("CODIGO_EMPRESA_BANCO")] = QStringLiteral("1234567");
        c.NumeroBoletoTitulo = QStringLiteral("76543210000000123");
        EXPECT_EQ(preenche(c).Cedente.CodigoConvenio, QStringLiteral("1234567"));
        c.titulo[QStringLiteral("CODIGO_EMPRESA_BANCO")] = QVariant();
        const TgbTitulo gb = preenche(c);
        EXPECT_EQ(gb.Cedente.CodigoConvenio, QString());
        try {
            CalculaCodigoBoleto(gb.dadosCodigo());
            ADD_FAILURE() << "coded without convênio";
        } catch (const BoletoError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Informe o convênio do Banco do Brasil (Código Empresa Banco) da conta de cobrança: sem ele o boleto "
                                                  "não pode ser gerado."));
        }
    }
    {
        SCOPED_TRACE("a beneficiary code without digits is not coded as zeros");
        ContextoBoleto c = contexto(33);
        for (const QVariant &codigo : {QVariant(), QVariant(QStringLiteral("  ")), QVariant(QStringLiteral("S/N"))}) {
            c.titulo[QStringLiteral("CODIGO_CEDENTE")] = codigo;
            const TgbTitulo gb = preenche(c);
            EXPECT_EQ(gb.Cedente.CodigoCedente, QString());
            EXPECT_THROW(CalculaCodigoBoleto(gb.dadosCodigo()), BoletoError);
        }
        c.titulo[QStringLiteral("CODIGO_CEDENTE")] = QStringLiteral("12345-6");
        EXPECT_EQ(preenche(c).Cedente.CodigoCedente, QStringLiteral("0123456"));
    }
    {
        SCOPED_TRACE("707 and 224: the operation as convênio");
        ContextoBoleto c = contexto(707);
        c.titulo[QStringLiteral("CODIGO_CEDENTE_DAYCOVAL")] = QStringLiteral("321");
        c.titulo[QStringLiteral("DIGITO_CEDENTE_DAYCOVAL")] = QStringLiteral("7");
        c.titulo[QStringLiteral("OPERACAO_DAYCOVAL")] = QStringLiteral("1234567");
        TgbTitulo gb = preenche(c);
        EXPECT_EQ(gb.Cedente.CodigoCedente, QStringLiteral("000000321"));
        EXPECT_EQ(gb.Cedente.DigitoCodigoCedente, QStringLiteral("7"));
        EXPECT_EQ(gb.Cedente.CodigoConvenio, QStringLiteral("1234567"));
        c.Codigo_Banco = 224;
        c.titulo[QStringLiteral("CODIGO_BANCO")] = 224;
        gb = preenche(c);
        EXPECT_EQ(gb.Cedente.CodigoCedente, QStringLiteral("000012345"));
        EXPECT_EQ(gb.Cedente.CodigoConvenio, QStringLiteral("1234567"));
    }
    {
        SCOPED_TRACE("246 and 643: the payment convênio; 604: the beneficiary's name");
        ContextoBoleto c = contexto(246);
        c.titulo[QStringLiteral("CODIGO_CONVENIO_PAGAMENTO")] = QStringLiteral("7654321");
        c.titulo[QStringLiteral("NOME_BENEFICIARIO")] = QStringLiteral("BANCO INDUSTRIAL S.A.");
        EXPECT_EQ(preenche(c).Cedente.CodigoConvenio, QStringLiteral("7654321"));
        c.Codigo_Banco = 604;
        c.titulo[QStringLiteral("CODIGO_BANCO")] = 604;
        EXPECT_EQ(preenche(c).Cedente.CodigoConvenio, QStringLiteral("4455"));
        EXPECT_EQ(preenche(c).Cedente.Nome, QStringLiteral("BANCO INDUSTRIAL S.A."));
    }
    {
        SCOPED_TRACE("453: contract from the company identification; wallet CS-46");
        ContextoBoleto c = contexto(453);
        c.titulo[QStringLiteral("IDENTIFICACAO_EMPRESA_COBRANCA")] = QStringLiteral("0000467654321500");
        const TgbTitulo gb = preenche(c);
        EXPECT_EQ(gb.Cedente.ContaBancaria.TipoContrato, QStringLiteral("46"));
        EXPECT_EQ(gb.Cedente.ContaBancaria.NumeroContrato, QStringLiteral("7654321"));
        EXPECT_EQ(gb.Cedente.ContaBancaria.DigitoContrato, QStringLiteral("5"));
        EXPECT_EQ(gb.Carteira, QStringLiteral("CS-46"));
    }
    {
        SCOPED_TRACE("320 as correspondent: the company as beneficiary; the guarantor");
        ContextoBoleto c = contexto(237);
        c.Banco_Correspondente = 320;
        c.titulo[QStringLiteral("SACADOR_AVALISTA")] = QStringLiteral("BIC BANCO");
        c.titulo[QStringLiteral("SACADOR_AVALISTA_CNPJ")] = QStringLiteral("07.450.604/0001-89");
        const TgbTitulo gb = preenche(c);
        EXPECT_EQ(gb.Cedente.RazaoSocial, QStringLiteral("FRIGORÍFICO BOA CARNE LTDA"));
        EXPECT_EQ(gb.Cedente.NumeroCPFCGC, QStringLiteral("098765432000110"));
        EXPECT_EQ(gb.Cedente.Endereco.Rua, QStringLiteral("ROD BR 163 KM 5"));
        EXPECT_EQ(gb.SacadoAvalista.NumeroCPFCGC, QStringLiteral("07450604000189"));
        EXPECT_EQ(BancoObservacao(c), 320);
    }
    {
        SCOPED_TRACE("399 without registration: wallet CNR, beneficiary address");
        ContextoBoleto c = contexto(399);
        c.titulo[QStringLiteral("COBRANCA_REGISTRADA")] = 0;
        c.titulo[QStringLiteral("ENDERECO_CEDENTE")] = QStringLiteral("ROD BR 163, 5");
        c.titulo[QStringLiteral("COMPLEMENTO_CEDENTE")] = QStringLiteral("79000000 CAMPO GRANDE MS");
        const TgbTitulo gb = preenche(c);
        EXPECT_EQ(gb.Carteira, QStringLiteral("CNR"));
        EXPECT_EQ(gb.Cedente.Endereco.Rua, QStringLiteral("ROD BR 163, 5"));
        EXPECT_EQ(gb.Cedente.Endereco.Complemento, QStringLiteral("79000000 CAMPO GRANDE MS"));
    }
    {
        SCOPED_TRACE("341 without payment place");
        EXPECT_EQ(preenche(contexto(341)).LocalPagamento, QStringLiteral("APÓS O VENCIMENTO PAGUE SOMENTE NO ITAÚ"));
    }
}

TEST(CarteiraBoleto, WalletTable)
{
    const struct
    {
        const char *nome;
        QVariant impressao;
        int banco;
        int registrada;
        int tipo;
        const char *metodo;
        const char *carteira;
    } casos[] = {
        {"453", QVariant(), 453, 1, 0, "", "CS-46"},
        {"422 METODO_H", QVariant(), 422, 1, 0, "METODO_H", "02"},
        {"422 other method", QVariant(), 422, 1, 0, "METODO_A", "09"},
        {"399 not registered", QVariant(), 399, 0, 0, "", "CNR"},
        {"399 registered", QVariant(), 399, 1, 0, "", "CSB"},
        {"741", QVariant(), 741, 1, 0, "", "19"},
        {"other", QVariant(), 1, 1, 0, "", "09"},
        {"set, 741", QVariant("17"), 741, 1, 0, "", "19"},
        {"set, 399 registered type 0", QVariant("17"), 399, 1, 0, "", "CSB"},
        {"set, 399 not registered type 0", QVariant("17"), 399, 0, 0, "", "CNR"},
        {"set, 399 type 1", QVariant("17"), 399, 1, 1, "", "17"},
        {"set, other", QVariant("17"), 453, 1, 0, "", "17"},
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(k.nome);
        const LinhaBoleto t{{"CARTEIRA_IMPRESSAO", k.impressao}, {"CARTEIRA", "09"}, {"COBRANCA_REGISTRADA", k.registrada},
                            {"TIPO_COBRANCA_CARTEIRA", k.tipo}};
        EXPECT_EQ(CarteiraBoleto(t, k.banco, QString::fromLatin1(k.metodo)), QString::fromLatin1(k.carteira));
    }
}

TEST(InstrucoesBoleto, ByBillingMethod)
{
    const QString dois = QStringLiteral("  ");
    {
        SCOPED_TRACE("METODO_B of the local company, without observation");
        ContextoBoleto c = contexto();
        c.Metodo_Faturamento = QStringLiteral("METODO_B");
        EXPECT_EQ(preenche(c).Instrucoes,
                  (QStringList{dois, QStringLiteral("PROTESTAR APOS 05 DIAS CORRIDOS DO VENCIMENTO"), dois,
                               QStringLiteral("C.N.P.J./CEDENTE - 98.765.432/0001-10"), dois, dois, dois, QStringLiteral("(77/12) (NF: 1234)")}));
        c.titulo[QStringLiteral("VALOR")] = 300.0;
        EXPECT_EQ(preenche(c).Instrucoes.value(1), QStringLiteral("PROTESTAR APOS 20 DIAS CORRIDOS DO VENCIMENTO"));
    }
    {
        SCOPED_TRACE("METODO_E without observation, bank 237: abatement instead of discount");
        ContextoBoleto c = contexto();
        c.Metodo_Faturamento = QStringLiteral("METODO_E");
        const TgbTitulo gb = preenche(c);
        EXPECT_EQ(gb.Instrucoes, (QStringList{QStringLiteral("Apos o vencimento cobrar 2%"), QStringLiteral("***Ordem de pagamento nao quita o boleto***"),
                                              QStringLiteral("Sujeito a protesto apos 03 dias do vencimento")}));
        EXPECT_EQ(gb.EspecieDocumento, edFatura);
        EXPECT_EQ(gb.ValorDesconto, 0);
        EXPECT_EQ(gb.ValorAbatimento, 61.73);
        EXPECT_EQ(gb.DataAbatimento, QDate(2026, 2, 28));
    }
    {
        SCOPED_TRACE("METODO_E without observation, bank 453");
        ContextoBoleto c = contexto(453);
        c.Metodo_Faturamento = QStringLiteral("METODO_E");
        c.titulo[QStringLiteral("MULTA")] = 2.5;
        EXPECT_EQ(preenche(c).Instrucoes,
                  (QStringList{QStringLiteral("Apos o vencimento cobrar 2,5%"), QStringLiteral("Sujeito a protesto apos 05 dias do vencimento")}));
    }
    {
        SCOPED_TRACE("METODO_H, bank 107");
        ContextoBoleto c = contexto(107);
        c.Metodo_Faturamento = QStringLiteral("METODO_H");
        const TgbTitulo gb = preenche(c);
        EXPECT_EQ(gb.Instrucoes,
                  (QStringList{QStringLiteral("Após o vencimento cobrar R$2.469,12 diários, referentes a mora."),
                               QStringLiteral("Crédito empenhado ao banco BBM o pagamento somente pode ser feito por este boleto.")}));
        EXPECT_EQ(gb.EspecieDocumento, edFatura);
    }
    {
        SCOPED_TRACE("updated value (option 2): no discount, abatement nor interest; the two closing lines");
        ContextoBoleto c = contexto();
        c.OpcaoValor = 2;
        const TgbTitulo gb = preenche(c);
        EXPECT_EQ(gb.ValorDesconto, 0);
        EXPECT_EQ(gb.ValorMoraJuros, 0);
        EXPECT_EQ(gb.Instrucoes,
                  (QStringList{QStringLiteral("ESTE BOLETO DESTINA-SE A PAGAMENTO EXCLUSIVO ATÉ A DATA EXPRESSA NO CAMPO VENCIMENTO."),
                               QStringLiteral("VALOR COBRADO ATUALIZADO COM JUROS, MULTA E DEDUÇÕES DEVIDOS.")}));
    }
    {
        SCOPED_TRACE("bank observation, with the abatement placeholder: no separate abatement");
        ContextoBoleto c = contexto();
        c.parametros = LinhaBoleto{{"DESCONTO_ABATIMENTO_BOLETO", 1}};
        EXPECT_EQ(preenche(c).DescontoAbatimento, 10.5);
        c.observacao = LinhaBoleto{{"OBSERVACAO_BOLETO", "Multa de <multa>%.<valor abatimento>"}, {"GERAR_OBS_PADRAO_VARIAVEIS", 0}};
        ResultadoRegras r;
        const TgbTitulo gb = preenche(c, &r);
        EXPECT_EQ(gb.Instrucoes, (QStringList{dois, QStringLiteral("Multa de 2,00%.10,50")}));
        EXPECT_EQ(gb.DescontoAbatimento, 0);
        EXPECT_EQ(r.ObservacaoValorAbatimento, 1);
        EXPECT_EQ(r.V_ObservacaoBoleto, QStringLiteral("Multa de <multa>%.<valor abatimento>"));
    }
}

TEST(InstrucoesBoleto, KindOfDocumentKeptFromThePreviousTitle)
{
    TgbTitulo gb;
    ResultadoRegras r;
    ContextoBoleto c = contexto();
    c.titulo[QStringLiteral("ESPECIE_BOLETO")] = QStringLiteral(" DMI ");
    PreencheBoleto(gb, c, r);
    EXPECT_EQ(gb.EspecieDocumento, edDuplicataMercantialIndicacao);
    c.titulo[QStringLiteral("ESPECIE_BOLETO")] = QStringLiteral("NP");
    PreencheBoleto(gb, c, r);
    EXPECT_EQ(gb.EspecieDocumento, edDuplicataMercantialIndicacao);
    c.titulo[QStringLiteral("ESPECIE_BOLETO")] = QStringLiteral("DM");
    PreencheBoleto(gb, c, r);
    EXPECT_EQ(gb.EspecieDocumento, edDuplicataMercantil);
}

// The older direct print differs in the beneficiary code and in two instruction rules.
TEST(InstrucoesBoleto, DirectPrintTwin)
{
    {
        SCOPED_TRACE("one beneficiary-code rule for every bank");
        ContextoBoleto c = contexto(33);
        c.impressaoDireta = true;
        c.titulo[QStringLiteral("CODIGO_CEDENTE")] = QStringLiteral("1234567");
        EXPECT_EQ(preenche(c).Cedente.CodigoCedente, QStringLiteral("001234567"));
        c.Codigo_Banco = 707;
        c.titulo[QStringLiteral("CODIGO_BANCO")] = 707;
        c.titulo[QStringLiteral("OPERACAO_DAYCOVAL")] = QStringLiteral("1234567");
        EXPECT_EQ(preenche(c).Cedente.CodigoConvenio, QStringLiteral("4455"));
        c.Codigo_Banco = 104;
        c.titulo[QStringLiteral("CODIGO_BANCO")] = 104;
        EXPECT_FALSE(preenche(c).Cedente.Cedente7posicoes);
    }
    {
        SCOPED_TRACE("METODO_B without the protest line");
        ContextoBoleto c = contexto();
        c.impressaoDireta = true;
        c.Metodo_Faturamento = QStringLiteral("METODO_B");
        const QString dois = QStringLiteral("  ");
        EXPECT_EQ(preenche(c).Instrucoes, (QStringList{dois, dois, QStringLiteral("C.N.P.J./CEDENTE - 98.765.432/0001-10"), dois, dois, dois,
                                                       QStringLiteral("(77/12) (NF: 1234)")}));
    }
    {
        SCOPED_TRACE("METODO_E for every bank, bank 1 too, the protest line before the payment-order line");
        ContextoBoleto c = contexto(1);
        c.impressaoDireta = true;
        c.Metodo_Faturamento = QStringLiteral("METODO_E");
        EXPECT_EQ(preenche(c).Instrucoes, (QStringList{QStringLiteral("Apos o vencimento cobrar 2%"), QStringLiteral("Sujeito a protesto apos 03 dias do vencimento"),
                                                       QStringLiteral("***Ordem de pagamento nao quita o boleto***")}));
        c.impressaoDireta = false;
        EXPECT_EQ(preenche(c).Instrucoes, QStringList{});
    }
}

TEST(LinhasInstrucaoArmazenadas, EightLines)
{
    const QString longa = QString(80, QLatin1Char('x'));
    const struct
    {
        const char *nome;
        QString observacao;
        QStringList instrucoes;
        QStringList esperado;
    } casos[] = {
        {"cut at each full stop", QStringLiteral("Primeira linha.\r\n Segunda\nlinha. ") + longa + QStringLiteral(". sem ponto"), {},
         {QStringLiteral("Primeira linha."), QStringLiteral("Segundalinha."), longa.left(70), {}, {}, {}, {}, {}}},
        {"no full stop: eight empty lines", QStringLiteral("Sem ponto algum"), {QStringLiteral("ignored")}, {{}, {}, {}, {}, {}, {}, {}, {}}},
        {"no observation: the instructions", QStringLiteral("   "), {QStringLiteral("  "), longa, QStringLiteral("c")},
         {QStringLiteral("  "), longa.left(70), QStringLiteral("c"), {}, {}, {}, {}, {}}},
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(k.nome);
        EXPECT_EQ(LinhasInstrucaoArmazenadas(k.observacao, k.instrucoes), k.esperado);
    }
    TgbTitulo gb;
    gb.LocalPagamento = longa;
    EXPECT_EQ(LocalPagamentoArmazenado(gb).size(), 70);
}

} // namespace
