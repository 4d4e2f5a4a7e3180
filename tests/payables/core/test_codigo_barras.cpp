#include "tests/payables/core/BancoFixture.h"

#include "payables/core/CodigoBarras.h"
#include "payables/core/FormaLancamento.h"
#include "platform/dataset/Field.h"

#include <gtest/gtest.h>

using namespace korva::payables;
using namespace korva;

namespace {

// A boleto of bank 001: its digitable line carries the field digits 5, 9 and 4 (positions 10, 21, 32) and the
// general digit 3 (position 33), which lands on position 5 of the bar code.
const QString kLinha = QStringLiteral("00190500954014481606906809350314337370000000100");
const QString kBarra = QStringLiteral("00193373700000001000500940144816060680935031");

TEST(LinhaDigitavelParaCodBarra, FieldsMovedToTheirPlaces)
{
    EXPECT_EQ(LinhaDigitavelParaCodBarra(kLinha), kBarra);
    // Both checks accept the pair: the line's three field digits and the code's general digit.
    EXPECT_EQ(VerificaCodigoBoleto(kLinha, true), QString());
    EXPECT_EQ(VerificaCodigoBoleto(kBarra, false), QString());
    // Bank 001 currency 9, general digit 3, factor 3737, value 0000000100 (1.00), then the free field.
    EXPECT_EQ(kBarra.mid(4, 1), QStringLiteral("3"));
    EXPECT_EQ(kBarra.mid(5, 4), QStringLiteral("3737"));
    EXPECT_EQ(kBarra.mid(9, 10), QStringLiteral("0000000100"));
    // The page stores the code as typed, or the bar code of a typed line; a short line gives a short code.
    EXPECT_EQ(CodigoBarraBoletoDigitado(kBarra, false), kBarra);
    EXPECT_EQ(CodigoBarraBoletoDigitado(kLinha, true), kBarra);
    EXPECT_EQ(LinhaDigitavelParaCodBarra(kLinha.left(10)), QStringLiteral("001905009"));
    // A field digit changed (position 10: 5 -> 6) is refused by the line's check.
    QString errada = kLinha;
    errada[9] = QLatin1Char('6');
    EXPECT_EQ(VerificaCodigoBoleto(errada, true), QStringLiteral("Atenção! Linha Digitável Incorreta!\rDac´s da Linha Digitável não conferem!"));
}

// Digitable lines of real boletos: the three field digits and then the general digit (position 33), which is the bar
// code's position 5. The general digits were worked by hand (modulo 11 of the bar code's other 43 digits, weights 2
// to 9 from the right, a remainder of 0, 1 or 10 giving 1).
TEST(VerificaCodigoBoleto, DigitableLinesByTheirFieldAndGeneralDigits)
{
    const QString campos = QStringLiteral("Atenção! Linha Digitável Incorreta!\rDac´s da Linha Digitável não conferem!");
    const QString geral = QStringLiteral("Atenção! Linha Digitável Incorreta!\rDígito verificador geral da Linha Digitável (posição 33) não confere!");
    const struct
    {
        const char *caso;
        const char *linha;
        QString espera;
    } casos[] = {
        {"Banco do Brasil, 1.00: general digit 3", "00190500954014481606906809350314337370000000100", QString()},
        {"Bradesco, 2.00: general digit 8", "23790001245000566314687123456706810010000000200", QString()},
        {"Caixa, 20.00: general digit 1", "10491242151900010004015746029915198900000002000", QString()},
        {"Santander, 730.00: general digit 4", "03399134287540100000710838001013480180000073000", QString()},
        // The same Banco do Brasil line with its general digit 3 made 4: the field digits still agree.
        {"general digit changed", "00190500954014481606906809350314437370000000100", geral},
        // An Itaú line published with its general digit 6 where the code asks for 9.
        {"published with a wrong general digit", "34191091233456788005871234570001616670000012345", geral},
        // The value changed (0000000100 -> 0000000200) and nothing else: only the general digit can tell.
        {"value changed", "00190500954014481606906809350314337370000000200", geral},
        {"field 2 changed", "03399340848500000011842498201013388610000065930", campos},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        EXPECT_EQ(VerificaCodigoBoleto(QString::fromLatin1(c.linha), true), c.espera);
    }
}

// The utility code of the examples: segment 2, value identifier 6 (modulus 10), general digit 2, value
// 0000012345 in cents, due date 20250131 at the start of the free field (position 20).
const QString kTributo = QStringLiteral("82620000001234512342025013100000000000000000");

TEST(DecodificaCodBarraContaTributo, TableOfCodes)
{
    QString digitoTrocado = kTributo;
    digitoTrocado[3] = QLatin1Char('3');
    const struct
    {
        const char *nome;
        QString codigo;
        QDate emissao;
        QString mensagem;
        QStringList blocos;
        double valor;
        QDate vencimento;
    } casos[] = {
        {"example, issued on the due date", kTributo, QDate(2025, 1, 31), QString(),
         {QStringLiteral("826200000014"), QStringLiteral("234512342028"), QStringLiteral("501310000002"), QStringLiteral("000000000000")}, 123.45,
         QDate(2025, 1, 31)},
        {"example, issued a day later: no due date", kTributo, QDate(2025, 2, 1), QString(),
         {QStringLiteral("826200000014"), QStringLiteral("234512342028"), QStringLiteral("501310000002"), QStringLiteral("000000000000")}, 123.45,
         QDate()},
        {"example, title without an issue date", kTributo, QDate(), QString(),
         {QStringLiteral("826200000014"), QStringLiteral("234512342028"), QStringLiteral("501310000002"), QStringLiteral("000000000000")}, 123.45,
         QDate(2025, 1, 31)},
        // Segment 6: the free field starts at 24 (positions 20-27 hold 56782025, no date).
        {"segment 6", QStringLiteral("86680000001234512345678202501310000000000000"), QDate(2024, 12, 1), QString(),
         {QStringLiteral("866800000014"), QStringLiteral("234512345674"), QStringLiteral("820250131001"), QStringLiteral("000000000000")}, 123.45,
         QDate(2025, 1, 31)},
        // Value identifier 8: every digit modulo 11 (block 1 would get 7 modulo 10, 9 modulo 11).
        {"modulus 11", QStringLiteral("82850000001234512342025013100000000000000000"), QDate(2025, 1, 1), QString(),
         {QStringLiteral("828500000019"), QStringLiteral("234512342021"), QStringLiteral("501310000009"), QStringLiteral("000000000000")}, 123.45,
         QDate(2025, 1, 31)},
        // A 30th of February is no date.
        {"no valid date", QStringLiteral("82620000001234512342025023000000000000000000"), QDate(2025, 1, 1), QString(),
         {QStringLiteral("826200000014"), QStringLiteral("234512342028"), QStringLiteral("502300000002"), QStringLiteral("000000000000")}, 123.45,
         QDate()},
        {"position 4 changed", digitoTrocado, QDate(2025, 1, 1), QStringLiteral("Atenção! Dígito Verificador não confere!"), {}, 0, QDate()},
        {"45 digits", kTributo + QStringLiteral("0"), QDate(2025, 1, 1), QStringLiteral("Atenção! Quantidade de dígitos do Código de Barra Incorreta!"),
         {}, 0, QDate()},
        {"43 digits", kTributo.left(43), QDate(2025, 1, 1), QStringLiteral("Atenção! Quantidade de dígitos do Código de Barra Incorreta!"), {}, 0, QDate()},
        {"a letter", QStringLiteral("8262000000123451234202501310000000000000000A"), QDate(2025, 1, 1),
         QStringLiteral("Atenção! Quantidade de dígitos do Código de Barra Incorreta!"), {}, 0, QDate()},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        CodBarFEBRABAN r;
        r.valor = 9;
        EXPECT_EQ(DecodificaCodBarraContaTributo(c.codigo, c.emissao, r), c.mensagem);
        EXPECT_EQ(r.blocos, c.blocos);
        EXPECT_DOUBLE_EQ(r.valor, c.valor);
        EXPECT_EQ(r.dataVencimento, c.vencimento);
        EXPECT_EQ(r.codigoBarra, c.mensagem.isEmpty() ? c.codigo : QString());
        EXPECT_EQ(r.linhaDigitavel(), c.blocos.join(QString()));
    }
}

TEST(DecodificaCodBarraContaTributo, DueDateOnlyOnAWholeCode)
{
    EXPECT_TRUE(CodBarraContaTributoTemVencimento(kTributo, QDate(2025, 1, 31)));
    EXPECT_FALSE(CodBarraContaTributoTemVencimento(kTributo, QDate(2025, 2, 1)));
    EXPECT_FALSE(CodBarraContaTributoTemVencimento(kTributo.left(43), QDate()));
    EXPECT_FALSE(CodBarraContaTributoTemVencimento(QString(), QDate()));
    EXPECT_EQ(ModuloContaTributo(QLatin1Char('7')), 10);
    EXPECT_EQ(ModuloContaTributo(QLatin1Char('9')), 11);
}

TEST(VerificaBlocoLinhaDigitavel, EachBlockLeft)
{
    const QStringList bons{QStringLiteral("826200000014"), QStringLiteral("234512342028"), QStringLiteral("501310000002"),
                           QStringLiteral("000000000000")};
    const QString tamanho = QStringLiteral("Atenção! O Bloco da Linha digitável deverá conter 12 dígitos. Por favor verifique.");
    const QString bloco1 = QStringLiteral("Atenção! O Bloco 1 deve ser preenchido antes de preencher os demais blocos. Por favor verifique.");
    const QString digito = QStringLiteral("Atenção! Dígito Verificardo não confere!");
    const struct
    {
        const char *nome;
        QStringList blocos;
        int indice;
        QString espera;
    } casos[] = {
        {"every block of the example", bons, 3, QString()},
        {"block 1 of the example", bons, 0, QString()},
        {"an empty block", {bons[0], QString(), QString(), QString()}, 1, QString()},
        {"11 characters", {bons[0], QStringLiteral("23451234202"), QString(), QString()}, 1, tamanho},
        {"a dot typed in", {bons[0], QStringLiteral("2345.1234202"), QString(), QString()}, 1, tamanho},
        {"block 2 before block 1", {QString(), bons[1], QString(), QString()}, 1, bloco1},
        {"a wrong twelfth digit", {bons[0], QStringLiteral("234512342029"), QString(), QString()}, 1, digito},
        {"a wrong block 1", {QStringLiteral("826200000015"), QString(), QString(), QString()}, 0, digito},
        // Block 1's third character chooses the modulus: 8 gives modulus 11, where block 2's digit is 1.
        {"modulus 11 from block 1", {QStringLiteral("828500000019"), QStringLiteral("234512342021"), QString(), QString()}, 1, QString()},
        {"modulus 10 digit under modulus 11", {QStringLiteral("828500000019"), bons[1], QString(), QString()}, 1, digito},
    };
    for (const auto &c : casos)
        EXPECT_EQ(VerificaBlocoLinhaDigitavel(c.blocos, c.indice), c.espera) << c.nome;
    EXPECT_EQ(CodigoBarraDosBlocos(bons), kTributo);
    EXPECT_EQ(CodigoBarraDosBlocos({bons[0], bons[1], bons[2], QString()}), QString());
    // 48 characters that are not four blocks of 12 make no code.
    EXPECT_EQ(CodigoBarraDosBlocos({bons[0] + QStringLiteral("0"), bons[1].left(11), bons[2], bons[3]}), QString());
}

// The boleto code taken apart by a field map into the modality row.
class DecompoeCodigo : public test::BancoFixture
{
protected:
    dataset::Query &linha()
    {
        exec(QStringLiteral("INSERT INTO KORVA_FIN.TITULO_PAGAR_MODALIDADE (ID_TITULO_PAGAR_MODALIDADE, SEQUENCIAL_TITULO_PAGAR, CAMPO_LIVRE, "
                            "VALOR_DOCUMENTO, FATOR_VENCIMENTO, NOSSO_NUMERO) VALUES (1, 70, 'antigo', 9.99, '0000', 'N1')"));
        dataset::Query &q = registro(QStringLiteral("SELECT CAMPO_LIVRE, VALOR_DOCUMENTO, FATOR_VENCIMENTO, NOSSO_NUMERO, MOEDA "
                                                    "FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE WHERE ID_TITULO_PAGAR_MODALIDADE = 1"));
        q.Edit();
        return q;
    }
};

TEST_F(DecompoeCodigo, PiecesByTheMap)
{
    dataset::Query &q = linha();
    // The line's map of a bar code: currency 4, factor 6-9, value 10-19, the free field in two pieces.
    const QList<CampoBoleto> mapa{{QStringLiteral("Moeda"), QStringLiteral("MOEDA"), 4, 1},
                                  {QStringLiteral("Fator"), QStringLiteral("FATOR_VENCIMENTO"), 6, 4},
                                  {QStringLiteral("Valor"), QStringLiteral("VALOR_DOCUMENTO"), 10, 10},
                                  {QStringLiteral("Livre 1"), QStringLiteral("CAMPO_LIVRE"), 20, 5},
                                  {QStringLiteral("Livre 2"), QStringLiteral("CAMPO_LIVRE"), 25, 20}};
    const QString codigo = QStringLiteral("0019337370000012345") + QStringLiteral("0500940144816060680935031");
    EXPECT_EQ(DecompoeCodigoBoleto(codigo, mapa, q), QString());
    EXPECT_EQ(q.FieldByName(QStringLiteral("MOEDA")).AsString(), QStringLiteral("9"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("FATOR_VENCIMENTO")).AsString(), QStringLiteral("3737"));
    // "0000012345" read as cents.
    EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("VALOR_DOCUMENTO")).AsFloat(), 123.45);
    // The two pieces joined in the map's order: 25 characters.
    EXPECT_EQ(q.FieldByName(QStringLiteral("CAMPO_LIVRE")).AsString(), QStringLiteral("0500940144816060680935031"));
    // A column the map does not name keeps its value.
    EXPECT_EQ(q.FieldByName(QStringLiteral("NOSSO_NUMERO")).AsString(), QStringLiteral("N1"));
}

TEST_F(DecompoeCodigo, AFloatNamedTwiceAndTooShortACode)
{
    dataset::Query &q = linha();
    // 12.00 from the first piece, then "34" appended to its "0.##" text: 1234.
    const QList<CampoBoleto> dobrado{{QStringLiteral("Valor"), QStringLiteral("VALOR_DOCUMENTO"), 1, 4},
                                     {QStringLiteral("Mais"), QStringLiteral("VALOR_DOCUMENTO"), 5, 2}};
    EXPECT_EQ(DecompoeCodigoBoleto(QStringLiteral("120034"), dobrado, q), QString());
    EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("VALOR_DOCUMENTO")).AsFloat(), 1234.0);
    // A map reaching 47 and a 44-character code: the two numbers told, nothing cleared.
    const QList<CampoBoleto> linhaDigitavel{{QStringLiteral("Livre"), QStringLiteral("CAMPO_LIVRE"), 1, 9},
                                            {QStringLiteral("Valor"), QStringLiteral("VALOR_DOCUMENTO"), 38, 10}};
    EXPECT_EQ(DecompoeCodigoBoleto(kBarra, linhaDigitavel, q),
              QStringLiteral("Atenção! Quantidade de dígitos do Código de Barra é insuficiente para a parametrização desse banco!\r"
                             "Existem campos parametrizados que vão até a posição 47 e o código de barras informado possui apenas 44 posições."));
    EXPECT_EQ(q.FieldByName(QStringLiteral("CAMPO_LIVRE")).AsString(), QStringLiteral("antigo"));
    EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("VALOR_DOCUMENTO")).AsFloat(), 1234.0);
    // A value piece that is no number is refused, never taken as 0.
    const QList<CampoBoleto> valor{{QStringLiteral("Valor"), QStringLiteral("VALOR_DOCUMENTO"), 1, 4}};
    EXPECT_THROW(DecompoeCodigoBoleto(QStringLiteral("12A4"), valor, q), std::exception);
}

// The code typed on a boleto page kept in the row.
TEST_F(DecompoeCodigo, TheTypedCodeIsKeptInTheRow)
{
    exec(QStringLiteral("INSERT INTO KORVA_FIN.TITULO_PAGAR_MODALIDADE (ID_TITULO_PAGAR_MODALIDADE, SEQUENCIAL_TITULO_PAGAR, CODIGO_BARRA_BOLETO) "
                        "VALUES (2, 70, 'anterior')"));
    dataset::Query &q = registro(QStringLiteral("SELECT ID_TITULO_PAGAR_MODALIDADE, CODIGO_BARRA_BOLETO, LINHA_DIGITAVEL_BOLETO "
                                                "FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE WHERE ID_TITULO_PAGAR_MODALIDADE = 2"));
    q.Edit();
    const QList<CampoBoleto> semCodigo{{QStringLiteral("Valor"), QStringLiteral("VALOR_DOCUMENTO"), 10, 10}};
    const struct
    {
        const char *nome;
        QString texto;
        bool linhaDigitavel;
        QList<CampoBoleto> mapa;
        QString barra;
        QVariant linha;
    } casos[] = {
        {"a bar code", kBarra, false, semCodigo, kBarra, QVariant()},
        {"the blanks around it left out", QStringLiteral("  ") + kBarra + QStringLiteral(" "), false, semCodigo, kBarra, QVariant()},
        // A digitable line: its bar code (the example's pair) and the line itself.
        {"a digitable line", kLinha, true, semCodigo, kBarra, kLinha},
        // A map that fills the bar-code column keeps what the map wrote there.
        {"a map naming the column", kBarra, false, {{QStringLiteral("Código"), QStringLiteral("CODIGO_BARRA_BOLETO"), 1, 4}}, QStringLiteral("anterior"),
         QVariant()},
        {"an empty code", QString(), false, semCodigo, QStringLiteral("anterior"), QVariant()},
        {"the code \"!\"", QStringLiteral("!"), false, semCodigo, QStringLiteral("anterior"), QVariant()},
    };
    for (const auto &k : casos) {
        q.FieldByName(QStringLiteral("CODIGO_BARRA_BOLETO")).SetValue(QStringLiteral("anterior"));
        q.FieldByName(QStringLiteral("LINHA_DIGITAVEL_BOLETO")).Clear();
        GuardaCodigoBoleto(k.texto, k.linhaDigitavel, k.mapa, q);
        EXPECT_EQ(q.FieldByName(QStringLiteral("CODIGO_BARRA_BOLETO")).AsString(), k.barra) << k.nome;
        EXPECT_EQ(q.FieldByName(QStringLiteral("LINHA_DIGITAVEL_BOLETO")).Value().toString(), k.linha.toString()) << k.nome;
    }
}

} // namespace

namespace {

// The favoured account's bank by page rule; banks 1 and 341 are known.
TEST(VerificaBancoConta, RulesByPage)
{
    const auto nome = [](const QVariant &codigo) {
        return codigo.toInt() == 1 ? QStringLiteral("Banco do Brasil") : codigo.toInt() == 341 ? QStringLiteral("Itau") : QString();
    };
    const QString naoEncontrado = QStringLiteral("Banco não encontrado. Verifique!");
    const QString naoLocalizado = QStringLiteral("Banco do Fornecedor não Localizado! Por favor, verifique!");
    const struct
    {
        RegraBancoConta regra;
        QVariant codigo;
        bool gravaNome;
        const char *nome;
        bool limpaCompensacao;
        QString mensagem;
        bool recusa;
        bool foca;
        int painel; // -1 untouched, 0 hidden, 1 shown
    } casos[] = {
        {RegraBancoConta::A, 341, true, "Itau", false, {}, false, false, -1},
        {RegraBancoConta::A, QVariant(), true, "", false, {}, false, false, -1}, // no code: the name cleared
        {RegraBancoConta::B, 1, true, "Banco do Brasil", true, {}, false, false, -1},
        {RegraBancoConta::B, 341, true, "Itau", false, {}, false, false, -1},
        {RegraBancoConta::B, QVariant(), false, "", false, {}, false, false, -1},
        {RegraBancoConta::C, 999, true, "", false, naoEncontrado, false, true, -1},
        {RegraBancoConta::C, QVariant(), true, "", false, {}, false, false, -1},
        {RegraBancoConta::D, 999, true, "", false, naoLocalizado, true, false, -1},
        {RegraBancoConta::D, 341, true, "Itau", false, {}, false, false, -1},
        {RegraBancoConta::D, QVariant(), false, "", false, {}, false, false, -1},
        {RegraBancoConta::E, 0, false, "", false, {}, false, false, -1},
        {RegraBancoConta::E, 341, true, "Itau", false, {}, false, false, -1},
        {RegraBancoConta::F, 237, true, "", false, {}, false, false, 0},
        {RegraBancoConta::F, 341, true, "Itau", false, {}, false, false, 1},
        {RegraBancoConta::F, QVariant(), true, "", false, {}, false, false, 0},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(int(c.regra)).arg(c.codigo.toString()).toStdString());
        const ResultadoBancoConta r = VerificaBancoConta(c.regra, c.codigo, nome);
        EXPECT_EQ(r.gravaNome, c.gravaNome);
        EXPECT_EQ(r.nome, QString::fromLatin1(c.nome));
        EXPECT_EQ(r.limpaCompensacao, c.limpaCompensacao);
        EXPECT_EQ(r.mensagem, c.mensagem);
        EXPECT_EQ(r.recusa, c.recusa);
        EXPECT_EQ(r.focaEdit, c.foca);
        EXPECT_EQ(r.painelDados.has_value() ? int(*r.painelDados) : -1, c.painel);
    }
}

} // namespace

namespace {

// The defaults of the exits, on a modality row in memory.
class DefaultsSaida : public test::BancoFixture
{
};

TEST_F(DefaultsSaida, ByTheControlLeft)
{
    const struct
    {
        const char *controle;
        const char *nome, *tipo, *documento, *finalidade, *livre;
        const char *coluna, *espera;
    } casos[] = {
        {"DBEdit32", "Curtume", "", "11222333000181", "", "", "TIPO_PESSOA_FAVORECIDO", "J"},
        {"edtSafraFavorecido", "Fulano", "", "390.533.447-05", "", "", "TIPO_PESSOA_FAVORECIDO", "F"},
        {"DBEdit4", "Curtume", "J", "39053344705", "", "", "TIPO_PESSOA_FAVORECIDO", "J"}, // a type chosen stays
        {"DBEdit32", "", "", "11222333000181", "", "", "TIPO_PESSOA_FAVORECIDO", ""},       // no name: nothing
        {"DBEdit5", "", "", "", "", "", "FINALIDADE_DOC", "20"},
        {"AdrockDBRadioGroup6", "", "", "", "05", "", "FINALIDADE_DOC", "05"},
        {"AdrockDBDateTimeEdit4", "", "", "", "", "X", "CAMPO_LIVRE", "C"},
        {"AdrockDBDateTimeEdit4", "", "", "", "", "D", "CAMPO_LIVRE", "D"},
        {"edtCodBarBB", "Curtume", "", "", "", "", "TIPO_PESSOA_FAVORECIDO", ""},
        // Leaving the old Bradesco page's "Tipo DOC/TED": an empty purpose becomes 1, a chosen one stays.
        {"AdrockRadioGroup2", "", "", "", "", "C", "FINALIDADE_DOC", "1"},
        {"AdrockRadioGroup2", "", "", "", "12", "D", "FINALIDADE_DOC", "12"},
        {"AdrockRadioGroup2", "", "", "", "", "D", "CAMPO_LIVRE", "D"},
    };
    int id = 0;
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.controle) + " " + c.coluna);
        ++id;
        exec(QStringLiteral("INSERT INTO KORVA_FIN.TITULO_PAGAR_MODALIDADE (ID_TITULO_PAGAR_MODALIDADE, SEQUENCIAL_TITULO_PAGAR, RAZAO_SOCIAL_FAVORECIDO, "
                            "TIPO_PESSOA_FAVORECIDO, CNPJ_CPF_FAVORECIDO, FINALIDADE_DOC, CAMPO_LIVRE) VALUES (:I, 70, :N, :T, :D, :F, :L)"),
             {{QStringLiteral("I"), id},
              {QStringLiteral("N"), QString::fromLatin1(c.nome)},
              {QStringLiteral("T"), QString::fromLatin1(c.tipo)},
              {QStringLiteral("D"), QString::fromLatin1(c.documento)},
              {QStringLiteral("F"), QString::fromLatin1(c.finalidade)},
              {QStringLiteral("L"), QString::fromLatin1(c.livre)}});
        dataset::Query &q = registro(QStringLiteral("SELECT RAZAO_SOCIAL_FAVORECIDO, TIPO_PESSOA_FAVORECIDO, CNPJ_CPF_FAVORECIDO, FINALIDADE_DOC, "
                                                    "CAMPO_LIVRE FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE WHERE ID_TITULO_PAGAR_MODALIDADE = %1")
                                         .arg(id));
        q.Edit();
        DefaultSaidaCampo(QString::fromLatin1(c.controle), q);
        EXPECT_EQ(q.FieldByName(QString::fromLatin1(c.coluna)).AsString(), QString::fromLatin1(c.espera));
    }
}

} // namespace
