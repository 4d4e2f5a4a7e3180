/*
 * Turns service, document, mode and state codes into the names used for lookups or into Portuguese
 * wording for messages, and finds a service's address in a table of servers. The address search
 * converts the service to its text name and compares that with the rows, so the enumeration and
 * the table meet only through those names. The state conversions read one shared list in both
 * directions. Unknown states and missing addresses give an empty string, while unknown documents
 * and modes are echoed back.
 */
#include "platform/fiscal/SefazServers.h"

#include <array>
#include <utility>

namespace korva::fiscal {

namespace {

// The size is part of the type, so adding a row means raising the 28. Besides the states it holds
// "91" with "AN", which both conversions therefore accept.
constexpr std::array<std::pair<const char *, const char *>, 28> kStates{{
    {"11", "RO"}, {"12", "AC"}, {"13", "AM"}, {"14", "RR"}, {"15", "PA"}, {"16", "AP"}, {"17", "TO"},
    {"21", "MA"}, {"22", "PI"}, {"23", "CE"}, {"24", "RN"}, {"25", "PB"}, {"26", "PE"}, {"27", "AL"},
    {"28", "SE"}, {"29", "BA"}, {"31", "MG"}, {"32", "ES"}, {"33", "RJ"}, {"35", "SP"}, {"41", "PR"},
    {"42", "SC"}, {"43", "RS"}, {"50", "MS"}, {"51", "MT"}, {"52", "GO"}, {"53", "DF"}, {"91", "AN"},
}};

} // namespace

// These texts are lookup keys, compared with the servico field of each server row; changing one
// makes its rows unreachable.
QString NomeServico(ServicoSefaz servico)
{
    switch (servico) {
    case ServicoSefaz::StatusServico:
        return QStringLiteral("StatusServico");
    case ServicoSefaz::ConsultaProtocolo:
        return QStringLiteral("ConsultaProtocolo");
    case ServicoSefaz::RecepcaoEvento:
        return QStringLiteral("RecepcaoEvento");
    case ServicoSefaz::DistribuicaoDFe:
        return QStringLiteral("DistribuicaoDFe");
    case ServicoSefaz::Autorizacao:
        return QStringLiteral("Autorizacao");
    case ServicoSefaz::RetAutorizacao:
        return QStringLiteral("RetAutorizacao");
    case ServicoSefaz::Inutilizacao:
        return QStringLiteral("Inutilizacao");
    case ServicoSefaz::UrlQRCode:
        return QStringLiteral("UrlQRCode");
    case ServicoSefaz::UrlConsultaChave:
        return QStringLiteral("UrlConsultaChave");
    }
    // Reached only by a value outside the enumeration, since each case returns.
    return {};
}

QString DescricaoServico(ServicoSefaz servico)
{
    switch (servico) {
    case ServicoSefaz::StatusServico:
        return QStringLiteral("a consulta do status do serviço");
    case ServicoSefaz::ConsultaProtocolo:
        return QStringLiteral("a consulta do documento");
    case ServicoSefaz::RecepcaoEvento:
        return QStringLiteral("o registro de eventos");
    case ServicoSefaz::DistribuicaoDFe:
        return QStringLiteral("a distribuição de documentos");
    case ServicoSefaz::Autorizacao:
        return QStringLiteral("a autorização");
    case ServicoSefaz::RetAutorizacao:
        return QStringLiteral("o retorno da autorização");
    case ServicoSefaz::Inutilizacao:
        return QStringLiteral("a inutilização de numeração");
    case ServicoSefaz::UrlQRCode:
        return QStringLiteral("o endereço do QR Code");
    case ServicoSefaz::UrlConsultaChave:
        return QStringLiteral("o endereço de consulta pela chave");
    }
    return {};
}

// The preposition and article come with the name so that it fits into a sentence: " nfe " gives
// "da NF-e". A document not listed takes the masculine form, as in "do XYZ".
QString DocumentoFalado(const QString &documento)
{
    static const std::pair<const char *, const char *> documentos[] = {{"NFe", "da NF-e"}, {"NFCe", "da NFC-e"}, {"CTe", "do CT-e"}, {"MDFe", "do MDF-e"}};
    for (const auto &[nome, falado] : documentos)
        if (documento.trimmed().compare(QLatin1String(nome), Qt::CaseInsensitive) == 0)
            return QLatin1String(falado);
    return QStringLiteral("do ") + documento.trimmed();
}

QString ModoFalado(const QString &modo)
{
    // One entry has an accented letter, so the wording is read as UTF-8 and not as Latin-1.
    static const std::pair<const char *, const char *> modos[] = {
        {"moNormal", "normal"},          {"moSVCAN", "SVC-AN"}, {"moSVCRS", "SVC-RS"}, {"moSVCSP", "SVC-SP"},
        {"moContingencia", "de contingência"}, {"moEPEC", "EPEC"},   {"moFSDA", "FS-DA"},   {"moNFF", "NFF"},
    };
    for (const auto &[codigo, falado] : modos)
        if (modo.trimmed().compare(QLatin1String(codigo), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(falado);
    return modo;
}

QString TabelaServidoresSefaz::endereco(const QString &documento, ServicoSefaz servico, const QString &uf, int ambiente,
                                        const QString &modo) const
{
    const QString nome = NomeServico(servico);
    // All five fields must match, ignoring case in the texts but not surrounding blanks. The first
    // matching row ends the search even if its address is blank, so an empty result means either
    // no row or a row without an address.
    for (const ServidorSefaz &l : m_linhas)
        if (l.ambiente == ambiente && l.documento.compare(documento, Qt::CaseInsensitive) == 0 &&
            l.servico.compare(nome, Qt::CaseInsensitive) == 0 && l.uf.compare(uf, Qt::CaseInsensitive) == 0 &&
            l.modo.compare(modo, Qt::CaseInsensitive) == 0)
            return l.endereco.trimmed();
    return {};
}

// Blanks around the code are ignored: " 35 " gives "SP", and "99" gives an empty string.
QString UfPorCodigo(const QString &codigo)
{
    for (const auto &[code, uf] : kStates)
        if (codigo.trimmed() == QLatin1String(code))
            return QLatin1String(uf);
    return {};
}

// The reverse search also ignores case, so "sp" gives "35".
QString CodigoPorUf(const QString &uf)
{
    for (const auto &[code, abbreviation] : kStates)
        if (uf.trimmed().compare(QLatin1String(abbreviation), Qt::CaseInsensitive) == 0)
            return QLatin1String(code);
    return {};
}

} // namespace korva::fiscal
