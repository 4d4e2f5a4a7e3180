/*
 * Handles files for the module through Qt, qpdf and the platform's print service, and scrambles
 * short texts. JuntaPDFs, AbreArquivo and ImprimeArquivo check that their files exist before
 * handing them on. They differ in how they fail: JuntaPDFs and EmbaralhaTexto raise ErroRotina,
 * while AbreArquivo and ImprimeArquivo return false, in some cases after a message. EmbaralhaTexto
 * holds both directions in one routine, so its two halves must step through the key alike.
 */
#include "globals/U_Controles.h"

#include "globals/ErroRotina.h"
#include "platform/core/Messages.h"
#include "platform/core/ModuleSettings.h"
#include "platform/dotmatrix/PrinterOutput.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QMimeDatabase>
#include <QRandomGenerator>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QUrl>

// Only the current qpdf pointer API is used.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <memory>
#include <vector>

namespace korva::globals {

// --- Files and shell -------------------------------------------------------------------------------------

QString JuntaPDFs(const QStringList &arquivos, const QString &nomeSaida)
{
    if (arquivos.isEmpty())
        throw ErroRotina(QStringLiteral("Nenhum arquivo PDF para juntar."));
    // Cleaning replaces separators but leaves dots, so "." and "..", which name folders, need the
    // test below. "a/b.pdf" becomes "a-b.pdf".
    const QString name = LimpaNomeArquivo(nomeSaida.trimmed());
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        throw ErroRotina(QStringLiteral("Nome de arquivo PDF inválido: ") + nomeSaida);
    for (const QString &file : arquivos)
        if (!QFileInfo(file).isFile())
            throw ErroRotina(QStringLiteral("Arquivo PDF não encontrado: ") + file);

    // The folder deletes itself when this object goes out of scope, so an error in the merge
    // leaves no half-written result behind.
    QTemporaryDir folder(QDir(QDir::tempPath()).filePath(QStringLiteral("korva-pdf-XXXXXX")));
    if (!folder.isValid())
        throw ErroRotina(QStringLiteral("Não foi possível criar a pasta temporária: ") + folder.errorString());
    const QString output = folder.filePath(name);
    // The input being read, for the error text; it is cleared before writing, where no single
    // input is concerned.
    QString current;
    try {
        // The source documents stay open until the writer has run, because qpdf may fetch the data
        // of copied pages from them only then. Being declared before merged, they also outlive it.
        std::vector<std::unique_ptr<QPDF>> inputs;
        QPDF merged;
        merged.emptyPDF();
        QPDFPageDocumentHelper pages(merged);
        for (const QString &file : arquivos) {
            current = file;
            auto input = std::make_unique<QPDF>();
            // qpdf would otherwise print its warnings on the error stream.
            input->setSuppressWarnings(true);
            input->processFile(QFile::encodeName(file).constData());
            for (QPDFPageObjectHelper &page : QPDFPageDocumentHelper(*input).getAllPages())
                pages.addPage(page, false);
            inputs.push_back(std::move(input));
        }
        current.clear();
        QPDFWriter writer(merged, QFile::encodeName(output).constData());
        writer.write();
    } catch (const std::exception &e) {
        throw ErroRotina(QStringLiteral("Não foi possível juntar os arquivos PDF")
                         + (current.isEmpty() ? QString() : QStringLiteral(" (") + current + QLatin1Char(')'))
                         + QStringLiteral(": ") + QString::fromLocal8Bit(e.what()));
    }
    // Reached only after the write has succeeded: from here on the folder stays, since the caller
    // needs the file.
    folder.setAutoRemove(false);
    return output;
}

namespace {
// Programs, scripts and desktop launchers: the desktop would run them instead of showing them.
bool isProgram(const QString &file)
{
    static const char *const kinds[] = {"application/x-executable", "application/x-sharedlib",
                                        "application/x-desktop", "application/x-shellscript",
                                        "application/x-ms-dos-executable", "application/x-msi",
                                        "application/x-ms-shortcut", "application/x-pie-executable"};
    // The type comes from the content as well as the name, so a script without an extension can be
    // recognised. inherits also catches types derived from the listed ones.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(file);
    for (const char *kind : kinds)
        if (type.inherits(QLatin1String(kind)))
            return true;
    // Tested by name too, for a launcher whose type was found to be something else.
    return file.endsWith(QLatin1String(".desktop"), Qt::CaseInsensitive);
}
} // namespace

bool AbreArquivo(const QString &arquivo)
{
    if (arquivo.isEmpty() || !QFileInfo(arquivo).isFile())
        return false;
    if (isProgram(arquivo)) {
        korva::core::MessageDlg(QStringLiteral("O arquivo ") + arquivo
                                  + QStringLiteral(" é um programa e não será aberto."),
                              korva::core::mtWarning, korva::core::mbOK);
        return false;
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(arquivo).absoluteFilePath()));
}

// The platform's own errors become a message and false; other exceptions pass on to the caller. A
// missing file gives false without a message.
bool ImprimeArquivo(const QString &arquivo)
{
    if (arquivo.isEmpty() || !QFileInfo(arquivo).isFile())
        return false;
    // To the workstation's default printer, through the print service's own interface.
    try {
        const QFileInfo info(arquivo);
        korva::dotmatrix::sendFileToQueue(info.absoluteFilePath(), QString(), info.fileName());
        return true;
    } catch (const korva::core::Error &e) {
        korva::core::MessageDlg(QStringLiteral("Não foi possível imprimir o arquivo ") + arquivo + QStringLiteral(":\n") + e.message(),
                                korva::core::mtError, korva::core::mbOK);
        return false;
    }
}

bool DLLDisponivel(const QString &biblioteca)
{
    QLibrary library(biblioteca);
    // Loading runs the library's start-up code. It is let go again at once, though it stays in
    // memory while another part of the process has it loaded.
    if (!library.load())
        return false;
    library.unload();
    return true;
}

void RegistraDLL(const QString &biblioteca, bool registra, bool notifica)
{
    Q_UNUSED(registra);
    try {
        QLibrary library(biblioteca);
        if (!library.load())
            return;
        library.unload();
        if (notifica)
            korva::core::MessageDlg(QStringLiteral("DLL ") + biblioteca + QStringLiteral(" registrada com sucesso!"),
                                  korva::core::mtInformation, korva::core::mbOK);
    } catch (const std::exception &e) {
        korva::core::MessageDlg(QStringLiteral("Atenção não foi possível registrar a DLL ") + biblioteca
                                  + QLatin1Char('\r') + QString::fromUtf8(e.what()),
                              korva::core::mtError, korva::core::mbOK);
    }
}

void InstalaComponentesPDF(bool notifica)
{
    Q_UNUSED(notifica);
}

QString LimpaNomeArquivo(const QString &texto)
{
    static const QString forbidden = QStringLiteral("\"*/:<>?\\|");
    QString out = texto;
    for (QChar &c : out)
        if (forbidden.contains(c))
            c = QLatin1Char('-');
    return out;
}

QString NomeComputadorCliente()
{
    return QSysInfo::machineHostName().toUpper();
}

// The result is a chain of two-digit hex bytes. The first is a start value; each further byte is
// the previous one plus the character's code, modulo 255, XORed with the next key byte. With start
// 16 and key byte 75, "A" (65) gives 81 XOR 75 = 26, so the text is "101a". Restoring takes 26 XOR
// 75 = 81 and subtracts 16 to get 65.
QString EmbaralhaTexto(const QString &modo, const QString &texto, const QString &chave)
{
    const bool scramble = modo == QLatin1String("E");
    // An unknown mode returns before the key is looked at, so it gives an empty text even when no
    // key is configured.
    if (!scramble && modo != QLatin1String("D"))
        return QString();
    const QByteArray key = (chave + korva::core::ModuleSettings::scramblerKey()).toLatin1();
    if (key.isEmpty())
        throw ErroRotina(QStringLiteral("A chave de embaralhamento não está configurada."));
    int position = 0;
    // Hands out the key's bytes in turn and starts over at the end; the modulo relies on the key
    // not being empty. Each character takes one byte, the start value none.
    auto nextKey = [&]() {
        const int k = static_cast<unsigned char>(key.at(position));
        position = (position + 1) % key.size();
        return k;
    };
    // toInt alone would accept a pair such as "+5".
    auto isHexDigit = [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
    };
    auto hex = [](int value) { return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')); };

    if (scramble) {
        // Random, so the same text can scramble differently from call to call. It is written first
        // because restoring needs it.
        int b = int(QRandomGenerator::global()->bounded(256));
        QString out = hex(b);
        out.reserve(2 * texto.size() + 2);
        for (QChar ch : texto) {
            // The remainder is at most 254 and the key byte at most 255, so the XOR fits two hex
            // digits. Only codes from 1 to 255 can be recovered from it.
            b = ((b + int(ch.unicode())) % 255) ^ nextKey();
            out += hex(b);
        }
        return out;
    }

    auto pairAt = [&](int index) {
        const QString pair = texto.mid(index, 2);
        bool ok = pair.size() == 2 && isHexDigit(pair.at(0)) && isHexDigit(pair.at(1));
        const int value = ok ? pair.toInt(&ok, 16) : 0;
        if (!ok)
            throw ErroRotina(QStringLiteral("'") + texto.mid(index, 2) + QStringLiteral("' não é um valor hexadecimal válido"));
        return value;
    };
    int b = pairAt(0);
    QString out;
    out.reserve(texto.size() / 2);
    for (int i = 2; i + 1 < texto.size(); i += 2) {
        const int c = pairAt(i);
        // Undoes the XOR, leaving the previous byte plus the code, modulo 255. With previous byte
        // 200 and "z" (122) that is 67, and 67 - 200 + 255 gives 122 again.
        const int d = c ^ nextKey();
        // Codes are added modulo 255, so 255 after a step of 255 comes back as 0; no text holds a 0.
        const int codigo = b < d ? d - b : d - b + 255;
        out += QChar(codigo == 0 ? 255 : codigo);
        // The next step builds on the scrambled byte as read, not on the restored character.
        b = c;
    }
    return out;
}

} // namespace korva::globals
