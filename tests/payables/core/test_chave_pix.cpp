/*
 * Follows a PIX key through its entry: the filter on each keystroke, the kinds with their codes
 * and length limits, the check and upper-casing of the finished key, and the lock a key puts on
 * the bank account. The functions take plain values, so neither a form nor a database is needed.
 * The filter gets the text before the keystroke and returns the text to go on with; appending the
 * character and keeping to the limit are left to the caller, a part digita plays here.
 */
#include "payables/core/ChavePix.h"

#include <gtest/gtest.h>

using namespace korva::payables;

namespace {

// The key as it stands after typing `teclas` one by one into an empty key, as the key edit does it.
QString digita(TipoChavePix tipo, const QString &teclas)
{
    QString texto;
    for (QChar t : teclas) {
        const TeclaChavePix r = FiltraTeclaChavePix(tipo, texto, t);
        // The returned text is taken even when the key is refused, since the filter may have added
        // the prefix. Typing "119" gives "1", then "+551" and "+5511" with the second digit, then
        // "+55119".
        texto = r.texto;
        // The length is measured after the prefix, so "+55" uses up three of the phone's 14
        // places.
        if (r.aceita && texto.size() < LimiteChavePix(tipo))
            texto += t;
    }
    return texto;
}

TEST(ChavePix, Typing)
{
    // The Email, Aleatoria and Nenhum cases keep all that is typed, blanks and lower case
    // included.
    const struct
    {
        TipoChavePix tipo;
        const char *teclas;
        const char *espera;
    } casos[] = {
        {TipoChavePix::Telefone, "119", "+55119"},           // the prefix comes with the second digit
        {TipoChavePix::Telefone, "1a1-9", "+55119"},         // letters and punctuation dropped
        {TipoChavePix::Telefone, "11987654321999", "+5511987654321"}, // "+55" and eleven digits fill the 14
        {TipoChavePix::Telefone, "a", ""},
        {TipoChavePix::CpfCnpj, "123.456.789-01", "12345678901"},
        {TipoChavePix::Email, "a.b@c", "a.b@c"},
        {TipoChavePix::Aleatoria, "x-1 Y", "x-1 Y"},
        {TipoChavePix::Nenhum, "+1", "+1"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(digita(c.tipo, QString::fromLatin1(c.teclas)), QString::fromLatin1(c.espera)) << c.teclas;
    // A key that already holds its prefix gets no second one; backspace passes the digit filter.
    const TeclaChavePix comPrefixo = FiltraTeclaChavePix(TipoChavePix::Telefone, QStringLiteral("+5511"), QLatin1Char('9'));
    EXPECT_TRUE(comPrefixo.aceita);
    EXPECT_FALSE(comPrefixo.prefixada);
    EXPECT_EQ(comPrefixo.texto, QStringLiteral("+5511"));
    EXPECT_TRUE(FiltraTeclaChavePix(TipoChavePix::CpfCnpj, QStringLiteral("12"), QChar(8)).aceita);
    // The prefix comes also with a keystroke that is dropped.
    const TeclaChavePix letra = FiltraTeclaChavePix(TipoChavePix::Telefone, QStringLiteral("1"), QLatin1Char('x'));
    EXPECT_FALSE(letra.aceita);
    EXPECT_EQ(letra.texto, QStringLiteral("+551"));
}

TEST(ChavePix, KindsAndLimits)
{
    const struct
    {
        const char *codigo;
        TipoChavePix tipo;
        int limite;
    } casos[] = {
        {"01", TipoChavePix::Telefone, 14}, {"02", TipoChavePix::Email, 77},          {"03", TipoChavePix::CpfCnpj, 14},
        {"04", TipoChavePix::Aleatoria, 40}, {"05", TipoChavePix::DadosBancarios, 40}, {"", TipoChavePix::Nenhum, 40},
    };
    // Each code is converted in both directions, and the empty code stands for Nenhum.
    for (const auto &c : casos) {
        EXPECT_EQ(TipoChavePixDeCodigo(QString::fromLatin1(c.codigo)), c.tipo) << c.codigo;
        EXPECT_EQ(CodigoTipoChavePix(c.tipo), QString::fromLatin1(c.codigo));
        EXPECT_EQ(LimiteChavePix(c.tipo), c.limite) << c.codigo;
    }
    // An unknown code falls back to Nenhum, whose own code is empty, so "06" would not survive a
    // round trip.
    EXPECT_EQ(TipoChavePixDeCodigo(QStringLiteral("06")), TipoChavePix::Nenhum);
    // Items count from 0, so item 2 is the kind with code "03"; -1, no item chosen, gives Nenhum.
    EXPECT_EQ(TipoChavePixDeItem(2), TipoChavePix::CpfCnpj);
    EXPECT_EQ(TipoChavePixDeItem(-1), TipoChavePix::Nenhum);
}

TEST(ChavePix, LeavingTheKey)
{
    const QString email = QStringLiteral("O padrão do Tipo Chave E-mail está incorreto\r\nFavor verificar.");
    const QString documento = QStringLiteral("Tipo Chave CPF/CNPJ precisa conter 11 ou 14 caracteres!\r\nFavor verificar.");
    // An empty expected text means that the key passes. Blanks around a key do not count: "
    // 12345678901 " is 13 characters long but holds 11. Empty keys pass too, and so does the short
    // phone "+55119", as its length is not checked here.
    const struct
    {
        TipoChavePix tipo;
        const char *chave;
        QString espera;
    } casos[] = {
        {TipoChavePix::CpfCnpj, "123456789012", documento},
        {TipoChavePix::CpfCnpj, "12345678901", QString()},
        {TipoChavePix::CpfCnpj, "12345678000199", QString()},
        {TipoChavePix::CpfCnpj, "", QString()},
        {TipoChavePix::CpfCnpj, " 12345678901 ", QString()},
        {TipoChavePix::Email, "fulano.exemplo.com", email},
        {TipoChavePix::Email, "fulano@exemplo.com", QString()},
        {TipoChavePix::Email, "   ", QString()},
        {TipoChavePix::Telefone, "+55119", QString()},
        {TipoChavePix::Aleatoria, "123456789012", QString()},
    };
    for (const auto &c : casos)
        EXPECT_EQ(VerificaChavePix(c.tipo, QString::fromLatin1(c.chave)), c.espera) << c.chave;
    // The function is not told the kind of key, so e-mail addresses are put in upper case like the
    // rest.
    EXPECT_EQ(NormalizaChavePix(QStringLiteral("fulano@exemplo.com")), QStringLiteral("FULANO@EXEMPLO.COM"));
    EXPECT_EQ(NormalizaChavePix(QStringLiteral("7d9f-ab")), QStringLiteral("7D9F-AB"));
}

// Banrisul's favoured account: a real key locks it while the key-type group is enabled.
TEST(ChavePix, BanrisulAccountLockedByAKey)
{
    // DadosBancarios and Nenhum leave the account open even while the group is enabled; with the
    // group disabled, a CPF/CNPJ key does not lock it either.
    const struct
    {
        bool habilitado;
        TipoChavePix tipo;
        bool bloqueada;
    } casos[] = {
        {true, TipoChavePix::Telefone, true},        {true, TipoChavePix::Email, true},           {true, TipoChavePix::CpfCnpj, true},
        {true, TipoChavePix::Aleatoria, true},       {true, TipoChavePix::DadosBancarios, false}, {true, TipoChavePix::Nenhum, false},
        {false, TipoChavePix::CpfCnpj, false},       {false, TipoChavePix::DadosBancarios, false},
    };
    for (const auto &c : casos)
        EXPECT_EQ(ContaBloqueadaPorChavePix(c.habilitado, c.tipo), c.bloqueada) << c.habilitado << ' ' << int(c.tipo);
}

} // namespace
