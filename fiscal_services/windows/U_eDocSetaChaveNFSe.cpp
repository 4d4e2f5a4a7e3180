/*
 * Runs the dialog in which a clerk types an NFS-e key by hand. B_OKClick passes the text through
 * recusaChaveNFSe, asks confirmaSupervisor for a user name, then hands everything to
 * aplicarChaveNFSe. A refusal at either of the first two steps leaves the dialog open with nothing
 * applied. After the third step it closes whatever the result, so the caller must read
 * chaveAplicada.
 */
#include "fiscal_services/windows/U_eDocSetaChaveNFSe.h"

#include "fiscal_services/core/ChaveNFSeManual.h"
#include "forms/dialogs/U_Login_Confirmacao.h"
#include "platform/core/Messages.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QValidator>


namespace korva::fiscal_services {

namespace {

// Every letter typed in capitals.
class MaiusculasChaveNFSe : public QValidator
{
public:
    using QValidator::QValidator;
    // Rewrites the text in place, so abcd-xyzw becomes ABCD-XYZW as it is typed. It accepts any
    // text, which leaves refusing a key to recusaChaveNFSe on OK.
    State validate(QString &input, int &) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

} // namespace

// Only references to the connection and the client are kept, so both must outlive the dialog.
TF_eDocSetaChaveNFSe::TF_eDocSetaChaveNFSe(db::Connection &conexao, edoc_manager::ClienteManager &cliente, QWidget *parent)
    : TFilter(parent), m_conexao(conexao), m_cliente(cliente)
{
    setObjectName(QStringLiteral("F_eDocSetaChaveNFSe"));
    setWindowTitle(QStringLiteral("Informe Chave NFSe"));
    Label1 = new QLabel(QStringLiteral("Informe Chave Consultada na Prefeitura"), Client);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont negrito = Label1->font();
    negrito.setBold(true);
    Label1->setFont(negrito);
    Label2 = new QLabel(QString::fromUtf8("É necessário informar manualmente a chave da nota consultada na prefeitura. Porque por algum motivo a "
                                          "prefeitura não retornou essa chave da nota que é composta por 8 letras separadas por um hifen, por "
                                          "exemplo: ABCD-XYZW"),
                        Client);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setWordWrap(true);
    edChave = new QLineEdit(Client);
    edChave->setObjectName(QStringLiteral("edChave"));
    edChave->setValidator(new MaiusculasChaveNFSe(edChave));
    Label3 = new QLabel(QStringLiteral("NFSe"), Client);
    Label3->setObjectName(QStringLiteral("Label3"));
    edNFSe = new QLineEdit(Client);
    edNFSe->setObjectName(QStringLiteral("edNFSe"));
    // Closed to the clerk, but still the source of the number that B_OKClick checks and applies.
    edNFSe->setEnabled(false);
    edNFSe->setFocusPolicy(Qt::NoFocus);
    auto *grade = new QGridLayout(Client);
    grade->addWidget(Label1, 0, 0, 1, 2);
    grade->addWidget(Label2, 1, 0, 1, 2);
    grade->addWidget(edChave, 2, 0, 1, 2);
    grade->addWidget(Label3, 3, 0);
    grade->addWidget(edNFSe, 3, 1);
    grade->setColumnStretch(1, 1);
    // Callers may assign another function after construction; an empty one counts as no
    // supervisor.
    confirmaSupervisor = [this] { return confirmaComLogin(); };
    resize(420, 230);
}

// Returns a name only when the login succeeds and that user is a supervisor. The name comes back
// trimmed and in capitals: " caixa1 " gives CAIXA1.
std::optional<QString> TF_eDocSetaChaveNFSe::confirmaComLogin()
{
    const std::optional<QString> usuario = forms::confirmaUsuario(this);
    if (!usuario)
        return std::nullopt;
    if (!usuarioSupervisor(m_conexao, *usuario)) {
        core::MessageDlg(QString::fromUtf8("O usuário %1 não é supervisor.").arg(usuario->trimmed().toUpper()), core::mtWarning, core::mbOK);
        return std::nullopt;
    }
    return usuario->trimmed().toUpper();
}

void TF_eDocSetaChaveNFSe::B_OKClick()
{
    // Checked first, so that a refused key does not call the supervisor for nothing.
    const QString recusa = recusaChaveNFSe(edChave->text(), edNFSe->text());
    if (!recusa.isEmpty()) {
        core::MessageDlg(recusa, core::mtWarning, core::mbOK);
        return;
    }
    const std::optional<QString> supervisor = confirmaSupervisor ? confirmaSupervisor() : std::nullopt;
    if (!supervisor) {
        core::MessageDlg(QString::fromUtf8("A chave da NFS-e só pode ser informada com a confirmação de um supervisor."), core::mtWarning, core::mbOK);
        return;
    }
    const ChaveNFSeAplicada a = aplicarChaveNFSe(m_conexao, m_cliente, edNFSe->text(), edChave->text(), *supervisor);
    // With alterados at 0 the flag is false and the message a warning, yet the dialog still closes
    // as OK.
    chaveAplicada = a.alterados > 0;
    core::MessageDlg(a.mensagem, chaveAplicada ? core::mtInformation : core::mtWarning, core::mbOK);
    closeAsOk();
}

} // namespace korva::fiscal_services
