#include "platform/fiscal/Tx2Comum.h"

#include "platform/fiscal/IdentificacaoFiscal.h"

#include <QByteArray>
#include <QDate>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace korva::fiscal::internal {

std::vector<LinhaTx2> linhasTx2(std::string_view texto, int *total)
{
    std::vector<LinhaTx2> linhas;
    int numero = 0;
    size_t pos = 0;
    while (pos <= texto.size()) {
        size_t fim = texto.find_first_of("\r\n", pos);
        if (fim == std::string_view::npos)
            fim = texto.size();
        std::string_view linha = texto.substr(pos, fim - pos);
        ++numero;
        // A CR LF pair ends one line.
        if (fim < texto.size() && texto[fim] == '\r' && fim + 1 < texto.size() && texto[fim + 1] == '\n')
            ++fim;
        pos = fim + 1;
        while (!linha.empty() && (linha.back() == ' ' || linha.back() == '\t'))
            linha.remove_suffix(1);
        while (!linha.empty() && (linha.front() == ' ' || linha.front() == '\t'))
            linha.remove_prefix(1);
        if (!linha.empty())
            linhas.push_back({linha, numero});
    }
    if (total)
        *total = numero;
    return linhas;
}

std::string upper(std::string_view s)
{
    std::string out(s);
    for (char &c : out)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return out;
}

bool iequals(std::string_view a, const char *b)
{
    const size_t n = std::strlen(b);
    if (a.size() != n)
        return false;
    for (size_t i = 0; i < n; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z')
            x = char(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = char(y - 'a' + 'A');
        if (x != y)
            return false;
    }
    return true;
}


Tipo lerTipo(const char *code)
{
    Tipo t;
    if (!code || !*code)
        return t;
    t.kind = code[0];
    int values[4] = {0, 0, 0, 0};
    int n = 0;
    for (const char *p = code + 1; *p && n < 4; ++p)
        if (*p == ':') {
            values[n++] = std::atoi(p + 1);
        }
    t.a = values[0];
    t.b = values[1];
    t.c = values[2];
    t.naoZero = values[3] == 1;
    t.zeroComDecimais = values[3] == 2;
    if (t.kind == 'L' && code[1] == ':')
        t.valores = std::string_view(code + 2);
    return t;
}

QString descricaoTipo(const Tipo &t)
{
    switch (t.kind) {
    case 'T':
        return QStringLiteral("texto de %1 a %2 caracteres").arg(t.a).arg(t.b);
    case 'N':
        return t.a == t.b ? QStringLiteral("número de %1 dígitos").arg(t.a) : QStringLiteral("número de %1 a %2 dígitos").arg(t.a).arg(t.b);
    case 'D':
        return (t.b == t.c ? QStringLiteral("valor com até %1 dígitos inteiros e %2 casas decimais separadas por ponto").arg(t.a).arg(t.b)
                           : QStringLiteral("valor com até %1 dígitos inteiros e de %2 a %3 casas decimais separadas por ponto")
                                 .arg(t.a)
                                 .arg(std::max(1, t.b))
                                 .arg(t.c)) +
               (t.naoZero ? QStringLiteral(", maior que zero")
                          : t.zeroComDecimais ? QStringLiteral(", zero só com as casas decimais (0.00)") : QString());
    case 'H':
        return QStringLiteral("data e hora com fuso horário (AAAA-MM-DDThh:mm:ss-03:00)");
    case 'A':
        return QStringLiteral("data (AAAA-MM-DD)");
    case 'U':
        return QStringLiteral("sigla de UF");
    case 'G':
        return QStringLiteral("GTIN de 8, 12, 13 ou 14 dígitos ou \"SEM GTIN\"");
    case 'B':
        return QStringLiteral("resumo de 20 bytes em Base64");
    case 'I':
        return QStringLiteral("inscrição estadual de até 14 dígitos, \"ISENTO\", \"PR\" seguido de 4 a 8 dígitos, ou vazia");
    case 'P':
        return QStringLiteral("placa de veículo (AB1234, ABC123, ABC1234, ABCD123 ou ABC1D23)");
    case 'C':
        return QStringLiteral("CNPJ de 14 caracteres (12 letras maiúsculas ou dígitos e 2 dígitos verificadores)");
    case 'K':
        return QStringLiteral("chave de acesso de 44 caracteres (o CNPJ do emitente pode ter letras maiúsculas)");
    case 'L': {
        QString lista = QString::fromUtf8(t.valores.data(), qsizetype(t.valores.size()));
        return QStringLiteral("um destes valores: %1").arg(lista.replace(QLatin1Char('|'), QStringLiteral(", ")));
    }
    }
    return QString();
}

bool digits(std::string_view s, size_t from, size_t to)
{
    to = std::min(to, s.size());
    for (size_t i = from; i < to; ++i)
        if (s[i] < '0' || s[i] > '9')
            return false;
    return true;
}

namespace {

bool upperAlphaNum(std::string_view s, size_t from, size_t to)
{
    for (size_t i = from; i < to; ++i)
        if (!((s[i] >= 'A' && s[i] <= 'Z') || (s[i] >= '0' && s[i] <= '9')))
            return false;
    return true;
}

bool upperAlpha(std::string_view s, size_t from, size_t to)
{
    for (size_t i = from; i < to; ++i)
        if (s[i] < 'A' || s[i] > 'Z')
            return false;
    return true;
}

int caracteres(std::string_view s)
{
    int n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80)
            ++n;
    return n;
}

bool dataValida(std::string_view s)
{
    if (s.size() != 10 || s[4] != '-' || s[7] != '-' || !digits(s, 0, 4) || !digits(s, 5, 7) || !digits(s, 8, 10))
        return false;
    return QDate(std::atoi(std::string(s.substr(0, 4)).c_str()), std::atoi(std::string(s.substr(5, 2)).c_str()),
                 std::atoi(std::string(s.substr(8, 2)).c_str()))
        .isValid();
}

bool horaValida(std::string_view s)
{
    return s.size() == 8 && s[2] == ':' && s[5] == ':' && digits(s, 0, 2) && digits(s, 3, 5) && digits(s, 6, 8) &&
           std::atoi(std::string(s.substr(0, 2)).c_str()) < 24 && std::atoi(std::string(s.substr(3, 2)).c_str()) < 60 &&
           std::atoi(std::string(s.substr(6, 2)).c_str()) < 60;
}

constexpr const char *kUFs[] = {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA", "PB",
                                "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO", "EX"};

} // namespace

bool zero(std::string_view v)
{
    if (v.empty())
        return true;
    bool ponto = false;
    for (char c : v) {
        if (c == '.' && !ponto)
            ponto = true;
        else if (c != '0')
            return false;
    }
    return true;
}

bool aceita(const Tipo &t, std::string_view v)
{
    switch (t.kind) {
    case 'T': {
        const int n = caracteres(v);
        if (n < t.a || n > t.b)
            return false;
        return std::none_of(v.begin(), v.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
    }
    case 'N':
        return int(v.size()) >= t.a && int(v.size()) <= t.b && digits(v);
    case 'D': {
        const size_t dot = v.find('.');
        const std::string_view inteiro = v.substr(0, dot);
        if (inteiro.empty() || int(inteiro.size()) > t.a || !digits(inteiro) || (inteiro.size() > 1 && inteiro[0] == '0'))
            return false;
        if (t.naoZero && zero(v))
            return false;
        if (t.zeroComDecimais && dot == std::string_view::npos && v == "0")
            return false;
        if (dot == std::string_view::npos)
            return true;
        const std::string_view dec = v.substr(dot + 1);
        return int(dec.size()) >= std::max(1, t.b) && int(dec.size()) <= t.c && digits(dec);
    }
    case 'H':
        return v.size() == 25 && v[10] == 'T' && dataValida(v.substr(0, 10)) && horaValida(v.substr(11, 8)) && (v[19] == '-' || v[19] == '+') &&
               v[22] == ':' && digits(v, 20, 22) && digits(v, 23, 25);
    case 'A':
        return dataValida(v);
    case 'U':
        return std::any_of(std::begin(kUFs), std::end(kUFs), [&](const char *uf) { return v == uf; });
    case 'I':
        return (v.size() <= 14 && digits(v)) || v == "ISENTO" || (v.size() >= 6 && v.size() <= 10 && v.substr(0, 2) == "PR" && digits(v, 2));
    case 'G':
        return v.empty() || v == "SEM GTIN" || (digits(v) && (v.size() == 8 || v.size() == 12 || v.size() == 13 || v.size() == 14));
    case 'B': {
        if (v.size() != 28)
            return false;
        const auto decoded = QByteArray::fromBase64Encoding(QByteArray(v.data(), qsizetype(v.size())), QByteArray::AbortOnBase64DecodingErrors);
        return decoded && decoded.decoded.size() == 20;
    }
    case 'P':
        // [A-Z]{2,3}[0-9]{4} | [A-Z]{3,4}[0-9]{3} | [A-Z0-9]{7}: the old plates and the Mercosul one.
        return (v.size() == 7 && upperAlphaNum(v, 0, 7)) ||
               (v.size() == 6 && ((upperAlpha(v, 0, 2) && digits(v, 2, 6)) || (upperAlpha(v, 0, 3) && digits(v, 3, 6))));
    case 'C':
        return v.size() == 14 && upperAlphaNum(v, 0, 12) && digits(v, 12, 14);
    case 'K':
        return v.size() == 44 && digits(v, 0, 6) && upperAlphaNum(v, 6, 18) && digits(v, 18, 44);
    case 'L': {
        std::string_view resto = t.valores;
        while (true) {
            const size_t bar = resto.find('|');
            if (resto.substr(0, bar) == v)
                return true;
            if (bar == std::string_view::npos)
                return false;
            resto.remove_prefix(bar + 1);
        }
    }
    }
    return false;
}

QString erroDigitoChave(std::string_view chave, const char *campo)
{
    const QString texto = QString::fromLatin1(chave.data(), qsizetype(chave.size()));
    const QString certo = texto.size() == 44 ? digitoChaveAcesso(texto.left(43)) : QString();
    if (certo.isEmpty() || certo == texto.right(1))
        return {};
    return QStringLiteral("o campo %1 traz a chave de acesso %2, cujo dígito verificador é %3; o calculado sobre as 43 primeiras posições é %4")
        .arg(QLatin1String(campo), texto, texto.right(1), certo);
}

} // namespace korva::fiscal::internal
