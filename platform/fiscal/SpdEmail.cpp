// E-mail of the documents by the components: the files the manager wrote (XML, PDF) attached as they are
// on disk and sent with the component's EmailSettings through the mail sender.
#include "platform/core/Clock.h"
#include "platform/fiscal/MailSender.h"
#include "platform/fiscal/SpdComponents.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace korva::fiscal {

namespace {

// Builds one e-mail in memory and hands it to enviaEmail as the last step, so a failure before
// that sends nothing. The component methods at the end gather paths and recipients, and
// enviarEmailAnexos combines them with the sender, text, copies and server data of EmailSettings.
// The helpers above it split address lists and load the attachments.
QStringList enderecos(const QString &lista)
{
    static const QRegularExpression separador(QStringLiteral("[;,]"));
    QStringList out;
    // SkipEmptyParts drops the gap in "a;;b", but a part made of blanks survives it, hence the
    // second test: "a; ,b" yields "a" and "b".
    for (const QString &e : lista.split(separador, Qt::SkipEmptyParts))
        if (!e.trimmed().isEmpty())
            out << e.trimmed();
    return out;
}

QString tipoMime(const QString &arquivo)
{
    // Only the last extension decides, in any case: "nota.PDF" is a PDF, while "nota.xml.bak"
    // falls through to octet-stream.
    const QString sufixo = QFileInfo(arquivo).suffix().toLower();
    if (sufixo == QLatin1String("pdf"))
        return QStringLiteral("application/pdf");
    if (sufixo == QLatin1String("xml"))
        return QStringLiteral("application/xml");
    return QStringLiteral("application/octet-stream");
}

// The attachment as it is on disk; a missing or unreadable file stops the e-mail before anything is sent.
AnexoEmail anexo(const QString &arquivo)
{
    QFile f(arquivo);
    if (arquivo.trimmed().isEmpty() || !QFileInfo(arquivo).isFile() || !f.open(QIODevice::ReadOnly))
        throw EmailError(QStringLiteral("Não foi possível ler o anexo do e-mail: %1").arg(arquivo.isEmpty() ? QStringLiteral("(vazio)") : arquivo));
    AnexoEmail a;
    a.nome = QFileInfo(arquivo).fileName();
    a.tipo = tipoMime(arquivo);
    a.conteudo = f.readAll();
    // readAll() returns whatever it got before a failure, so without this test a truncated
    // attachment would be sent.
    if (f.error() != QFileDevice::NoError)
        throw EmailError(QStringLiteral("Não foi possível ler o anexo do e-mail: %1").arg(arquivo));
    return a;
}

} // namespace

void TspdComponent::enviarEmailAnexos(const QStringList &arquivos, const QString &destinatarios) const
{
    const TEmailSettings &e = EmailSettings;
    MensagemEmail m;
    m.remetente = e.Remetente;
    m.para = enderecos(destinatarios);
    m.copia = enderecos(e.CC);
    m.copiaOculta = enderecos(e.BCC);
    m.assunto = e.Assunto;
    m.texto = e.Mensagem;
    for (const QString &arquivo : arquivos)
        m.anexos << anexo(arquivo);
    if (e.Remetente.trimmed().isEmpty())
        throw EmailError(QStringLiteral("O remetente do e-mail não está configurado."));
    ServidorSmtp s;
    s.host = e.ServidorSmtp;
    s.porta = e.Porta;
    s.usuario = e.Usuario;
    s.senha = e.Senha;
    s.timeoutSegundos = TimeoutSegundos;
    // The port is set separately from Porta, so Porta and TlsImplicito must agree with what the
    // server expects.
    s.seguranca = e.TlsImplicito ? SegurancaSmtp::TlsImplicito : SegurancaSmtp::StartTls;
    s.certificadosConfiaveis = e.CertificadosConfiaveis;
    enviaEmail(s, m, core::Clock::now());
}

void TspdNFe::EnviarNotaDestinatarioAnexos(const QString &arquivoPdf, const QString &arquivoXml, const QStringList &outrosAnexos)
{
    // The PDF is the first parameter here but the second in the CT-e method; both are QString, so
    // swapped arguments would compile. The XML is attached first in both.
    enviarEmailAnexos(QStringList{arquivoXml, arquivoPdf} + outrosAnexos, EmailSettings.Destinatarios);
}

void TspdCTe::EnviarConhecimentoTomadorAnexos(const QString &arquivoXml, const QString &arquivoPdf, const QStringList &outrosAnexos)
{
    enviarEmailAnexos(QStringList{arquivoXml, arquivoPdf} + outrosAnexos, EmailSettings.Destinatarios);
}

void TspdMDFe::EnviaEmailXMLMDFe(const QString &arquivoXml, const QString &outros, const QString &emailDestinatario)
{
    QStringList arquivos{arquivoXml};
    // Only ';' separates the paths, so a comma may be part of a file name.
    for (const QString &a : outros.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!a.trimmed().isEmpty())
            arquivos << a.trimmed();
    // A given recipient replaces the configured Destinatarios; CC and BCC still come from
    // EmailSettings.
    enviarEmailAnexos(arquivos, emailDestinatario.trimmed().isEmpty() ? EmailSettings.Destinatarios : emailDestinatario);
}

} // namespace korva::fiscal
