#include "edoc_manager/core/CamposTx2.h"

#include "globals/ErroRotina.h"
#include "globals/U_KORVA.h"
#include "platform/core/ModuleSettings.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/ResultSet.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QLocale>

namespace korva::edoc_manager {

namespace Tx2 {

QString IncluirParte(const QString &grupo)
{
    return QStringLiteral("INCLUIRPARTE=") + grupo;
}

QString SalvarParte(const QString &grupo)
{
    return QStringLiteral("SALVARPARTE=") + grupo;
}

QString Campo(const QString &nome, const QString &valor)
{
    return nome.toUpper() + QLatin1Char('=') + valor;
}

} // namespace Tx2

QString TextoCampoTx2(const QVariant &valor)
{
    switch (valor.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(valor.toDouble(), 'f', QLocale::FloatingPointShortest);
    case QMetaType::QDate:
        return valor.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        return valor.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    default:
        return valor.toString();
    }
}

LinhaConsulta LinhaDe(const db::ResultSet &consulta, int linha)
{
    LinhaConsulta out;
    out.reserve(consulta.columnCount());
    for (int c = 0; c < consulta.columnCount(); ++c)
        out.append({consulta.columns().at(c).name, consulta.value(linha, c)});
    return out;
}

LinhaConsulta LinhaDe(const dataset::DataSet &consulta)
{
    LinhaConsulta out;
    out.reserve(consulta.FieldCount());
    for (int c = 0; c < consulta.FieldCount(); ++c) {
        const dataset::Field &f = consulta.Fields(c);
        out.append({f.FieldName(), f.Value()});
    }
    return out;
}

void escreverCamposTx2(QStringList &lista, const LinhaConsulta &linha)
{
    // The last column is the key of the document or item: read by the builder, never a field.
    for (qsizetype c = 0; c + 1 < linha.size(); ++c) {
        const QVariant &valor = linha.at(c).second;
        if (valor.isNull())
            continue;
        lista.append(Tx2::Campo(linha.at(c).first, TextoValorTx2(valor)));
    }
}

QString TextoValorTx2(const QVariant &valor)
{
    // A text of one line without blanks or control characters at its ends is written as it is (most fields).
    if (valor.typeId() == QMetaType::QString) {
        const QString &s = *static_cast<const QString *>(valor.constData());
        const auto solto = [](QChar c) { return c.unicode() <= u' ' || c.isSpace(); };
        if (s.isEmpty())
            return s;
        if (!solto(s.front()) && !solto(s.back())) {
            // one look at each character for a line break
            const QChar *c = s.constData(), *fim = c + s.size();
            while (c != fim && c->unicode() != u'\n' && c->unicode() != u'\r')
                ++c;
            if (c == fim)
                return s;
        }
    }
    return globals::TextoEmUmaLinha(TextoCampoTx2(valor)).trimmed();
}

void escreverCamposTx2(QStringList &lista, const db::ResultSet &consulta, int linha)
{
    escreverCamposTx2(lista, LinhaDe(consulta, linha));
}

void escreverCamposTx2(QStringList &lista, const dataset::DataSet &consulta)
{
    escreverCamposTx2(lista, LinhaDe(consulta));
}

QString LetraAmbiente(const QString &rotuloAmbiente)
{
    const QString t = rotuloAmbiente.trimmed();
    return t.isEmpty() ? QStringLiteral("P") : t.left(1).toUpper();
}

QString HashCSRT(const QString &codigoCsrt, const QString &chaveAcesso)
{
    const QByteArray digest = QCryptographicHash::hash((codigoCsrt + chaveAcesso).toUtf8(), QCryptographicHash::Sha1);
    return QString::fromLatin1(digest.toBase64());
}

QString CodigoCSRTConfigurado()
{
    return core::ModuleSettings::csrtCode();
}

QString HashCSRTDocumento(int enviaHashRespTecnico, const QString &chaveAcesso, const QString &codigoCsrt)
{
    if (enviaHashRespTecnico != 1)
        return QString();
    if (codigoCsrt.isEmpty())
        throw globals::ErroRotina(QString::fromUtf8("O código de segurança do responsável técnico (CSRT) não está configurado "
                                                    "(korva.ini, [Seguranca] CodigoCSRT)."));
    return HashCSRT(codigoCsrt, chaveAcesso);
}

} // namespace korva::edoc_manager
