#pragma once

// What the document-manager stand-in's two source files share: the paths, the answers' small writers, the
// families' data and the request as read. For the stand-in's own use.
#include "standins/docmanager/GerenciadorDocumentosStandin.h"
#include "standins/kit/Bodies.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include <optional>

namespace korva::standins::gerenciador {


inline const QString Raiz = QStringLiteral("/ManagerAPIWeb/");
inline const QString CaminhoArquivos = QStringLiteral("/ManagerAPIWeb/arquivos/");
inline const QString FormatoData = QStringLiteral("dd/MM/yyyy HH:mm:ss");
inline const QString CdataAbre = QStringLiteral("<![CDATA[");
inline const QString CdataFecha = QStringLiteral("]]>");

inline CannedResponse texto(int status, const QByteArray &corpo)
{
    return CannedResponse::text(status, corpo);
}

inline QByteArray sha256(const QString &texto)
{
    return QCryptographicHash::hash(texto.toUtf8(), QCryptographicHash::Sha256);
}

inline QString data(const QDateTime &momento)
{
    return momento.isValid() ? momento.toString(FormatoData) : QString();
}

// A serialised document without its XML declaration, to be placed inside another.
inline QByteArray semDeclaracao(const QByteArray &xml)
{
    if (!xml.startsWith("<?xml"))
        return xml;
    const qsizetype fim = xml.indexOf("?>");
    return fim < 0 ? xml : xml.mid(fim + 2).trimmed();
}

inline QString xmlEscapado(const QString &valor)
{
    return valor.toHtmlEscaped();
}

// A CNPJ or CPF without its mask: its digits and upper-case letters.
inline QString semMascara(const QString &texto)
{
    QString out;
    for (const QChar c : texto)
        if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z'))
            out += c;
    return out;
}

inline QString soDigitos(const QString &texto)
{
    QString out;
    for (const QChar c : texto)
        if (c.isDigit())
            out += c;
    return out;
}

// Everything the stand-in needs to know of one family.
struct DadosFamilia
{
    FamiliaDocumento familia;
    const char *caminho;   // "nfe"
    const char *nome;      // "NF-e", in the answers' texts
    const char *modelo;    // of its keys
    const char *classeNaoEncontrado;
    const char *pdf;       // the auxiliary document's title
};

inline const DadosFamilia Familias[] = {
    {FamiliaDocumento::NFe, "nfe", "NF-e", "55", "EspdManNFeHandleNotFoundException", "DANFE"},
    {FamiliaDocumento::NFCe, "nfce", "NFC-e", "65", "EspdManNFCeHandleNotFoundException", "DANFE NFC-e"},
    {FamiliaDocumento::CTe, "cte", "CT-e", "57", "EspdManCTeHandleNotFoundException", "DACTE"},
    // The MDF-e resolve of the clients tests the CT-e class: the manager answers it for both.
    {FamiliaDocumento::MDFe, "mdfe", "MDF-e", "58", "EspdManCTeHandleNotFoundException", "DAMDFE"},
    {FamiliaDocumento::NFSe, "nfse", "NFS-e", "", "", "DANFSE"},
    {FamiliaDocumento::SAT, "nfce", "CF-e", "59", "EspdManNFCeHandleNotFoundException", "CF-e SAT"},
};

inline const DadosFamilia &dados(FamiliaDocumento f)
{
    return Familias[int(f)];
}

// The emission mode's word as the server writes it, from what a client sends ("Normal", "FS-DA", "5").
inline std::optional<QString> modoCanonico(const QString &pedido)
{
    const QString m = pedido.trimmed().toUpper().remove(QLatin1Char('-')).remove(QLatin1Char(' '));
    static const QList<std::pair<QStringList, QString>> tabela = {
        {{QStringLiteral("NORMAL"), QStringLiteral("1")}, QStringLiteral("Normal")},
        {{QStringLiteral("FSDA"), QStringLiteral("FS"), QStringLiteral("5")}, QStringLiteral("FSDA")},
        {{QStringLiteral("SVCAN"), QStringLiteral("6")}, QStringLiteral("SVCAN")},
        {{QStringLiteral("SVCRS"), QStringLiteral("7")}, QStringLiteral("SVCRS")},
        {{QStringLiteral("SVCSP"), QStringLiteral("8")}, QStringLiteral("SVCSP")},
        {{QStringLiteral("EPEC"), QStringLiteral("4")}, QStringLiteral("EPEC")},
        {{QStringLiteral("DPEC")}, QStringLiteral("DPEC")},
        {{QStringLiteral("SCAN"), QStringLiteral("3")}, QStringLiteral("SCAN")},
        {{QStringLiteral("CONTINGENCIA")}, QStringLiteral("CONTINGENCIA")},
        {{QStringLiteral("OFFLINE"), QStringLiteral("9"), QStringLiteral("10")}, QStringLiteral("OFFLINE")},
    };
    for (const auto &[palavras, canonico] : tabela)
        if (palavras.contains(m))
            return canonico;
    return std::nullopt;
}

inline bool situacaoFinal(const QString &s)
{
    return s == QLatin1String("AUTORIZADA") || s == QLatin1String("CANCELADA") || s == QLatin1String("DENEGADA") ||
           s == QLatin1String("INUTILIZADA") || s == QLatin1String("ENCERRADA");
}

// The conditions of a "Filtro" ("chave=K+and+situacao=AUTORIZADA"), names in lower case.
inline std::optional<QList<std::pair<QString, QString>>> condicoes(const QString &filtro)
{
    static const QRegularExpression separador(QStringLiteral("(\\+| )and(\\+| )"), QRegularExpression::CaseInsensitiveOption);
    QList<std::pair<QString, QString>> out;
    for (const QString &parte : filtro.split(separador, Qt::SkipEmptyParts)) {
        const qsizetype igual = parte.indexOf(QLatin1Char('='));
        if (igual <= 0)
            return std::nullopt;
        out.append({parte.left(igual).trimmed().toLower(), parte.mid(igual + 1).trimmed()});
    }
    return out;
}

} // namespace korva::standins::gerenciador

namespace korva::standins {

// A request read: its family and operation, its parameters (query and body, names without case) and the
// company of its cookie.
struct GerenciadorDocumentosStandin::Pedido
{
    const RecordedRequest *requisicao = nullptr;
    FamiliaDocumento familia = FamiliaDocumento::NFe;
    QString operacao; // "envia", "consulta", ... ("printmanager" for that path)
    FormFields campos;
    QString cnpj;

    QString valor(const QString &nome) const { return campos.value(nome); }
    bool tem(const QString &nome) const { return campos.contains(nome); }
    // The key of the request, in whichever of its names it came.
    QString chave() const
    {
        for (const char *nome : {"ChaveNota", "chave"})
            if (tem(QLatin1String(nome)))
                return valor(QLatin1String(nome)).trimmed();
        return QString();
    }
};

} // namespace korva::standins
